/*
 * Shows a modal progress dialog while the books are upgraded: the constructor registers a progress
 * callback, the first report creates the dialog, and later reports move it. The destructor clears
 * the callback before deleting the dialog.
 */
#include "upgradebar.h"

#include "data/connection.h"
#include "msg.h"

UpgradeBar::UpgradeBar(QWidget *parent)
    : m_parent(parent)
{
    setUpgradeProgress([this](int done, int total) { told(done, total); });
}

UpgradeBar::~UpgradeBar()
{
    // Cleared first, so that no later report calls told on a destroyed object.
    setUpgradeProgress({});
    delete m_bar;
}

QString UpgradeBar::labelText() { return QStringLiteral("正在升级账套数据，请稍候……\n升级只做一次，完成前请不要关闭程序。"); }

void UpgradeBar::told(int done, int total)
{
    if (!m_bar) {
        m_bar = new QProgressDialog(labelText(), QString(), 0, total, m_parent);
        m_bar->setObjectName(QStringLiteral("UpgradeProgress"));
        m_bar->setWindowTitle(Msg::appTitle());
        m_bar->setWindowModality(Qt::ApplicationModal);
        m_bar->setCancelButton(nullptr);
        // An upgrade of a few documents ends before the bar would be read.
        m_bar->setMinimumDuration(400);
        m_bar->setAutoClose(true);
    }
    // Set on every report, since the total may differ from the one the dialog was built with.
    m_bar->setMaximum(total);
    m_bar->setValue(done);
}
