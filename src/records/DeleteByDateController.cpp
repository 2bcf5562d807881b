/*
 * Turns the chosen segment and the dates of the panel into a plan by planDeleteByDate, and pushes
 * that plan as one MassChangeCommand. Del_Delete goes through a reversed range, an empty plan, the
 * confirmation and the backup in that order, and each of them can end it before anything is
 * pushed, with the panel still open. Menu_OpenDel resets the controls at each opening, and
 * Del_Choose keeps the labels and the second date field in step with the choice.
 */
#include "DeleteByDateController.h"

#include "accounts/amount_format.h"
#include "ledger/LedgerDocument.h"
#include "ledger/clock.h"
#include "records/RecordCommands.h"
#include "shell/Dialogs.h"
#include "ui/display_text.h"
#include "ui_DelWindow.h"

#include <QUndoStack>

namespace {

// The texts of each choice, and the width its second label gets.
struct ChoiceTexts {
    const char16_t* state1;
    const char16_t* state2;
    int width;
    bool secondDate;
};
// Indexed by the value of DeleteChoice, so the rows must keep the order of that enum and of the
// segments in Del_Choose.
constexpr ChoiceTexts kChoices[kDeleteChoices] = {
    {u"這個日期之前的記錄", u"(會自動重新計算各科目的初始金額)", 208, false},
    {u"這個日期之後的記錄", u"", 17, false},
    {u"這個日期的所有記錄", u"", 17, false},
    {u"範圍內的記錄", u"至", 17, true},
    {u"範圍外的記錄", u"至", 17, true},
};

const QString kUndoName = QStringLiteral("依日期刪除");

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

}  // namespace

DeleteByDateController::DeleteByDateController(QWidget* window, LedgerDocument& document, QUndoStack& undo,
                                               RecordEditView& view, Dialogs& dialogs, const Clock& clock,
                                               QObject* parent)
    : QObject(parent), m_document(document), m_undo(undo), m_view(view), m_dialogs(dialogs), m_clock(clock)
{
    // The dialog is a child of `window` and is destroyed with it; delUi owns just the set of
    // pointers to its widgets.
    DelWindow = new QDialog(window);
    delUi = std::make_unique<Ui::DelWindow>();
    delUi->setupUi(DelWindow);
    DelWindow->setWindowModality(Qt::WindowModal);
    connect(delUi->Del_Choose, &SegmentedControl::segmentSelected, this, &DeleteByDateController::Del_Choose);
    connect(delUi->Del_Delete, &QPushButton::clicked, this, &DeleteByDateController::Del_Delete);
    connect(delUi->Del_Close, &QPushButton::clicked, this, &DeleteByDateController::Del_Close);
}

// Defined here because the unique_ptr needs the complete Ui::DelWindow, which the header merely
// declares.
DeleteByDateController::~DeleteByDateController() = default;

DeleteChoice DeleteByDateController::choice() const
{
    // Clamped so that the result can index kChoices: a selection of -1 would give choice 0, and
    // one past the end the last choice.
    return DeleteChoice(std::clamp(delUi->Del_Choose->selectedSegment(), 0, kDeleteChoices - 1));
}

int DeleteByDateController::alert(const QString& message, const QString& informative, const QStringList& buttons)
{
    // Where a question is asked, the callers take 0, the first of `buttons`, as going on and any
    // other answer as keeping the records.
    return m_dialogs.alert(DelWindow, {message, informative, buttons});
}

void DeleteByDateController::Menu_OpenDel()
{
    delUi->Del_Choose->setSelectedSegment(0);
    // Called directly, so that the labels fit the first choice whether or not setting the segment
    // emits its signal.
    Del_Choose();
    const QDate today = m_clock.now().toLocalTime().date();
    delUi->Del_Date1->setDate(today);
    delUi->Del_Date2->setDate(today);
    DelWindow->open();
}

void DeleteByDateController::Del_Choose()
{
    const ChoiceTexts& texts = kChoices[int(choice())];
    delUi->Del_State1->setText(QString::fromUtf16(texts.state1));
    QLabel* state2 = delUi->Del_State2;
    state2->setText(QString::fromUtf16(texts.state2));
    // The width the panel gives the label, or what its text needs in the font it is shown
    // in, so that the note on the initial amounts is never cut off.
    state2->setFixedWidth(std::max(texts.width, state2->fontMetrics().horizontalAdvance(state2->text()) + 4));
    delUi->Del_Date2->setVisible(texts.secondDate);
}

void DeleteByDateController::Del_Close()
{
    DelWindow->reject();
}

void DeleteByDateController::Del_Delete()
{
    const DeleteChoice chosen = choice();
    const int first = dayNumberOf(delUi->Del_Date1->date());
    const int second = dayNumberOf(delUi->Del_Date2->date());
    if (isReversedRange(chosen, first, second)) {
        alert(QStringLiteral("第一個日期晚於第二個日期。"),
              QStringLiteral("請把範圍的開始日期放在結束日期之前（或同一天），再按「刪除」。"), {QStringLiteral("好")});
        return;
    }
    // Both days are passed for every choice; with a single-date choice the second field is hidden
    // and still holds its last date.
    const DeleteByDatePlan plan = planDeleteByDate(
        {m_document.records(), m_document.accounts(), chosen, first, second});
    if (plan.deleted.isEmpty()) {
        alert(QStringLiteral("沒有符合的記錄。"), QStringLiteral("所選的日期沒有可刪除的記錄，帳本沒有改變。"),
              {QStringLiteral("好")});
        return;
    }
    // The backup comes after the confirmation, so a declined deletion does not make one.
    if (!confirmDeletion(plan) || !keepBackupOrAsk())
        return;

    MassChangeCommand::Change change;
    change.removed.reserve(plan.deleted.size());
    // The plan names records by their position in the list it was made from; the command gets ids,
    // which do not shift as records go.
    for (const int index : plan.deleted)
        change.removed.append(m_document.idAt(index));
    // The new initial amounts travel in the same command as the removals, so one undo restores
    // both.
    for (const auto& [row, amount] : plan.amounts)
        change.amounts.append({row, amount});
    RecordEditView::MassFollowUp followUp;
    followUp.scroll = true;
    // Pushing runs the command's redo at once, so the records are gone before the panel closes.
    m_undo.push(new MassChangeCommand(m_document, m_view, kUndoName, std::move(change), followUp));
    DelWindow->accept();
}

bool DeleteByDateController::confirmDeletion(const DeleteByDatePlan& plan)
{
    QStringList notes;
    if (plan.lockedDeleted)
        notes.append(QStringLiteral("鎖定的記錄也會刪除。"));
    const QDate firstDate = delUi->Del_Date1->date();
    if (plan.folded > 0) {
        notes.append(QStringLiteral("%1 之前的記錄，金額會併入各資產與負債科目的初始金額。").arg(dayText(firstDate)));
        const int today = dayNumber(m_clock.now());
        // Compares the last folded record, not the chosen date. If today is day 100 and the chosen
        // date day 110, a folded record on day 105 brings the warning, while a last one on day 98
        // does not.
        if (plan.lastFoldedDay > today) {
            notes.append(
                QStringLiteral(
                    "%1 在今天之後：今天之後到 %1 之前的未來記錄也會併入初始金額，各科目今天的餘額會立刻改變。")
                    .arg(dayText(firstDate)));
        }
    }
    notes.append(QStringLiteral("刪除後可以用「復原」取回。"));
    const int answer = alert(
        QStringLiteral("將刪除 %1 筆記錄，確定嗎？").arg(AmountFormat::integerText(plan.deleted.size())),
        notes.join(u'\n'), {QStringLiteral("刪除"), QStringLiteral("取消")});
    return answer == 0;
}

bool DeleteByDateController::keepBackupOrAsk()
{
    QString error;
    if (m_document.keepBackup(&error))
        return true;
    qWarning("%s: %s", qUtf8Printable(m_document.name()), qUtf8Printable(error));
    const int answer = alert(
        QStringLiteral("刪除前無法先備份帳本「%1」的檔案。").arg(displayText(m_document.name(), DisplayLength::Title)),
        QStringLiteral("系統的原因：%1\n仍要刪除嗎？刪除後仍可用「復原」取回，但備份中不會有刪除前的檔案。").arg(error),
        {QStringLiteral("仍要刪除"), QStringLiteral("取消")});
    return answer == 0;
}
