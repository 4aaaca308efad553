/*
 * Two dialogs share one form: a read-only path field filled by a choose button, and an action
 * button that acts on that path. BackupPathDialog lays out the notes, the path row and the
 * buttons, and connects the choose button to Button1Click and the action button to BitBtn1Click.
 * frmBackup and frmRecover each define those two methods. Backup asks for a folder and writes a
 * copy of the database to a path built from that folder and the work date. Restore asks for a
 * backup file, restores it after confirmation and ends the program. Both dialogs share the folder
 * chosen last for the rest of the run.
 */
#include "frmbackup.h"
#include "ui/dialogbuttons.h"
#include "ui/msg.h"
#include "ui/upgradebar.h"
#include "startup.h"

#include "data/dbfile.h"
#include "data/dm.h"
#include "data/globals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by both dialogs across all their openings; it is empty until something is chosen, and
// startFolder then falls back to the home folder.
QString g_lastFolder; // the folder chosen last in this run

QString startFolder() { return g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder; }
}

BackupPathDialog::BackupPathDialog(QWidget *parent, const QString &title, const QStringList &notes,
                                   const QString &pathLabel, const QString &actionText)
    : QDialog(parent)
{
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    int n = 0;
    for (const QString &text : notes) {
        auto *l = new QLabel(text, this);
        // The notes are named Label1, Label2, … in their order.
        l->setObjectName(QStringLiteral("Label%1").arg(++n));
        layout->addWidget(l);
    }
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_path = new QLineEdit(group);
    m_path->setObjectName(QStringLiteral("Edit1"));
    // The path can only come from the choose button, so it always holds what the folder or file
    // dialog returned.
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(360);
    m_choose = new QPushButton(QStringLiteral("选择路径"), group);
    m_choose->setObjectName(QStringLiteral("Button1"));
    m_choose->setAutoDefault(false);
    DialogButtons::pressOnEnter(m_choose);
    auto *label = new QLabel(pathLabel, group);
    // The edit is read-only, so the label hands its focus to the choose button.
    label->setBuddy(m_choose);
    auto *row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(m_path, 1);
    row->addWidget(m_choose);
    layout->addWidget(group);

    const DialogButtons::Buttons b = DialogButtons::create(this, DialogButtons::EnterIgnored, {}, actionText);
    layout->addLayout(b.row);
    // The dialog keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_choose, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(b.action, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    setTabOrder(m_choose, b.action);
    setTabOrder(b.action, b.quit);
    m_choose->setFocus();
}

// ---- backup ----

frmBackup::frmBackup(QWidget *parent)
    : BackupPathDialog(parent, QStringLiteral("数据备份"),
                       {QStringLiteral("单击[选择路径]按钮选择正确备份路径，再单击[备份]按钮即可。")},
                       QStringLiteral("选择备份路径："), QStringLiteral("备份"))
{
    setObjectName(QStringLiteral("frmBackup"));
}

void frmBackup::Button1Click()
{
    const QString folder = Msg::chooseFolder(this, QStringLiteral("选择备份路径："), startFolder());
    if (folder.isEmpty()) {
        // Cancelling clears any earlier path, so a later 备份 stops at the empty-path message rather
        // than using an old choice.
        m_path->clear();
        return;
    }
    g_lastFolder = folder;
    // The path is shown with native separators; BitBtn1Click converts it back before use.
    m_path->setText(QDir::toNativeSeparators(DbFile::backupPath(folder, G.WorkDate)));
}

void frmBackup::BitBtn1Click()
{
    if (m_path->text().isEmpty()) {
        Msg::info(this, QStringLiteral("路径不能为空！"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty result means success; otherwise the string is the reason shown in the warning.
    const QString e = DbFile::backup(DM().db().connectionName(), QDir::fromNativeSeparators(m_path->text()));
    QApplication::restoreOverrideCursor();
    if (e.isEmpty()) Msg::info(this, QStringLiteral("数据备份成功！"));
    else Msg::warning(this, QStringLiteral("数据备份失败！\n") + e);
    // The dialog closes after a backup whether it worked or not.
    accept();
}

// ---- restore ----

frmRecover::frmRecover(QWidget *parent)
    : BackupPathDialog(parent, QStringLiteral("数据恢复"),
                       {QStringLiteral("注意：数据恢复容易造成数据丢失。"),
                        QStringLiteral("选择备份文件，单击 恢复 按钮，即可完成数据恢复操作。")},
                       QStringLiteral("选择备份文件："), QStringLiteral("恢复"))
{
    setObjectName(QStringLiteral("frmRecover"));
}

void frmRecover::Button1Click()
{
    const QString file = Msg::openFile(this, QStringLiteral("打开数据备份文件"), startFolder(),
                                       QStringLiteral("EDB文件 (*.edb *.EDB)"));
    // Only a chosen file updates the shared folder; cancelling returns an empty name, which clears
    // the field.
    if (!file.isEmpty()) g_lastFolder = QFileInfo(file).absolutePath();
    m_path->setText(QDir::toNativeSeparators(file));
}

void frmRecover::BitBtn1Click()
{
    if (m_path->text().isEmpty()) {
        Msg::info(this, QStringLiteral("请选择备份文件"));
        return;
    }
    if (!Msg::ask(this, QStringLiteral("确认要恢复数据吗?"), QStringLiteral("恢复数据"), true)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DbFile::RestoreResult r;
    {
        // A backup of an older version is upgraded as it is restored.
        UpgradeBar upgrading(this);
        r = DbFile::restore(DM(), DM().db().connectionName(), QDir::fromNativeSeparators(m_path->text()));
    }
    QApplication::restoreOverrideCursor();
    if (r.ok) {
        // On success the message names the copy of the database taken before the restore, followed
        // by each note the restore returned.
        QString text = QStringLiteral("数据恢复成功！\n恢复前的数据库已另存为：%1").arg(QDir::toNativeSeparators(r.safetyCopy));
        for (const QString &note : r.notes) text += QStringLiteral("\n") + note;
        Msg::info(this, text + QStringLiteral("\n\n程序将退出，请重新启动本软件。"));
    } else {
        Msg::warning(this, QStringLiteral("数据恢复失败！\n") + r.message);
        // While the database is still open after a failed restore, the dialog stays open for
        // another try; once it is closed, the program has to end.
        if (!r.closed) return;
        Msg::error(this, QStringLiteral("数据库已关闭，程序将退出，请重新启动本软件。"));
    }
    // Both a successful restore and a failure that closed the database end the program here.
    accept();
    Shell::endProgram();
}
