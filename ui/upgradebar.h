#pragma once
// A bar shown while the books are upgraded: the steps a program of a newer
// version runs once on older books can take minutes on ten years of
// documents (running totals, search indexes filled from every row).
#include <QPointer>
#include <QProgressDialog>

class UpgradeBar {
public:
    // Shows the bar for the upgrades run while it lives (none shown when the
    // books lack no step).
    explicit UpgradeBar(QWidget *parent = nullptr);
    ~UpgradeBar();
    UpgradeBar(const UpgradeBar &) = delete;
    UpgradeBar &operator=(const UpgradeBar &) = delete;

    // The bar, once an upgrade has started (objectName "UpgradeProgress").
    QProgressDialog *bar() const { return m_bar; }

    static QString labelText();

private:
    void told(int done, int total);

    QWidget *m_parent;
    QPointer<QProgressDialog> m_bar;
};
