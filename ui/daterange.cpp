/*
 * Sets up the date fields of the list screens and makes Tab leave a date field in one press.
 * setDateRange writes the default range with signals held back. DateTab is installed on the given
 * object and resends Tab or Backtab from a date-time edit to that edit's parent.
 */
#include "daterange.h"
#include "data/globals.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QSignalBlocker>

QDate rangeStart(const QDate &today, DateSpan span)
{
    // addMonths keeps to the last day of a shorter month, so from the 31st the month range starts
    // on the last day of the month before.
    return span == DateSpan::Year ? today.addYears(-1) : today.addMonths(-1);
}

void setupDateEdit(QDateEdit *edit)
{
    edit->setDisplayFormat(QString::fromLatin1(DateFormat));
    edit->setCalendarPopup(true);
}

void setDateRange(QDateEdit *from, QDateEdit *to, DateSpan span, const QDate &today)
{
    // Blocked so that neither edit emits dateChanged; a filter row ticks its box on that signal,
    // so the default range leaves the box unticked.
    const QSignalBlocker b1(from);
    const QSignalBlocker b2(to);
    from->setDate(rangeStart(today, span));
    to->setDate(today);
}

namespace {

class DateTab : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto *edit = qobject_cast<QDateTimeEdit *>(watched);
        if (!edit) return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const bool back = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
        if (k->key() != Qt::Key_Tab && !back) return false;
        // The parent moves the keyboard on from the field that has it, as a
        // Tab reaching any plain widget does.
        QWidget *parent = edit->parentWidget();
        if (!parent) return false;
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, k->modifiers());
        QCoreApplication::sendEvent(parent, &tab);
        // Returning true keeps the edit from stepping to its next section.
        return true;
    }
};

} // namespace

void leaveDatesWithOneTab(QObject *application)
{
    application->installEventFilter(new DateTab(application));
}
