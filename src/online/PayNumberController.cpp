/*
 * Runs the lottery window: winning numbers are typed in or downloaded, then checked against the
 * ledger data and the invoice list. The 13 number fields are addressed by one index, which also
 * gives the name of the widget and the settings key. A download disables the inputs, and its reply
 * fills the fields and stores them in the settings. Since the window can be closed while a request
 * is under way, m_run counts closings and lets a late reply be recognised. startCheck() reads
 * whatever the fields hold at that moment, whether downloaded or typed.
 */
#include "PayNumberController.h"

#include "ledger/clock.h"
#include "online/PayNumResultModel.h"
#include "online/WebServiceClient.h"
#include "shell/Dialogs.h"
#include "shell/WebSite.h"
#include "ui_PayNumber.h"

#include <QDialog>
#include <QHeaderView>
#include <QSettings>

namespace {

const QString kNumberFile = QStringLiteral("update/PayNumber.plist");

}  // namespace

PayNumberController::PayNumberController(QWidget* parentWindow, WebServiceClient& client, const WebSite& webSite,
                                         QSettings& settings, const Clock& clock, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_client(client), m_webSite(webSite), m_settings(settings), m_clock(clock), m_dialogs(dialogs)
{
    m_window = new QDialog(parentWindow);
    ui = std::make_unique<Ui::PayNumber>();
    ui->setupUi(m_window);
    year = ui->year;
    monthScope = ui->monthScope;
    for (int i = 0; i < Lottery::kFieldCount; ++i) {
        // The form's line edits must carry the names that fieldName() gives; a missing one would
        // leave a null pointer here.
        m_fields[size_t(i)] = m_window->findChild<QLineEdit*>(Lottery::fieldName(i));
        Q_ASSERT(m_fields[size_t(i)]);
        connect(m_fields[size_t(i)], &QLineEdit::editingFinished, this, [this, i] { controlTextDidEndEditing(i); });
        // textEdited comes from typing only, not from setText(), so showNumbers() has to remove
        // the marks itself.
        connect(m_fields[size_t(i)], &QLineEdit::textEdited, this, [this, i] { markField(i, QString()); });
    }
    m_model = new PayNumResultModel(this);
    ui->TableView_PayNum->setModel(m_model);
    ui->TableView_PayNum->verticalHeader()->hide();
    ui->TableView_PayNum->horizontalHeader()->setStretchLastSection(true);
    ui->PayNumber_Running->hide();

    connect(ui->downloadNumber, &QPushButton::clicked, this, &PayNumberController::downloadNumber);
    connect(ui->startCheck, &QPushButton::clicked, this, &PayNumberController::startCheck);
    connect(ui->clear, &QPushButton::clicked, this, &PayNumberController::clear);
    connect(year, &QLineEdit::textChanged, this, &PayNumberController::showClaimDates);
    connect(monthScope, &QComboBox::currentIndexChanged, this, &PayNumberController::showClaimDates);
    // Each way of closing the dialog ends in finished, so a reply to a request sent before it no
    // longer matches m_run.
    connect(m_window, &QDialog::finished, this, [this] { ++m_run; });
    windowDidLoad();
}

// Placed where Ui::PayNumber is complete, as unique_ptr needs to delete it.
PayNumberController::~PayNumberController() = default;

void PayNumberController::windowDidLoad()
{
    const Lottery::Period period = Lottery::defaultPeriod(m_clock.now().toLocalTime().date());
    monthScope->setCurrentIndex(period.item);
    year->setText(QString::number(period.rocYear));
    for (int i = 0; i < Lottery::kFieldCount; ++i) {
        const QString key = Lottery::fieldName(i);
        // A field that was never stored keeps the text the form gave it.
        if (m_settings.contains(key))
            m_fields[size_t(i)]->setText(m_settings.value(key).toString());
    }
    m_model->setRows({});
    ui->stateline->clear();
    // Called explicitly because the signals connected to it fire only if the period set above
    // differs from what the controls held.
    showClaimDates();
}

const QList<Lottery::ResultRow>& PayNumberController::results() const
{
    return m_model->rows();
}

void PayNumberController::runModal()
{
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->exec();
    m_window->hide();
}

// Closes the window and leaves the numbers and results as they are. Closing also raises m_run,
// which makes a pending reply void.
void PayNumberController::clear()
{
    m_window->done(QDialog::Accepted);
}

void PayNumberController::alert(const QString& message, const QString& informative)
{
    m_dialogs.alert(m_window, {message, informative, {QStringLiteral("好")}});
}

// Stores the text as it stands, without checking it; windowDidLoad() reads it back under the same
// key.
void PayNumberController::controlTextDidEndEditing(int field)
{
    m_settings.setValue(Lottery::fieldName(field), m_fields[size_t(field)]->text());
}

Lottery::WinningNumbers PayNumberController::numbers() const
{
    Lottery::WinningNumbers numbers;
    for (int i = 0; i < 5; ++i)
        numbers.special[size_t(i)] = m_fields[size_t(i)]->text();
    // Fields 0 to 4 are the special numbers and 5 to 12 the regular ones, so regular[0] is field 5
    // and regular[7] is field 12. showNumbers() uses the same split.
    for (int i = 0; i < 8; ++i)
        numbers.regular[size_t(i)] = m_fields[size_t(i + 5)]->text();
    return numbers;
}

void PayNumberController::showNumbers(const Lottery::WinningNumbers& numbers)
{
    // Marks from an earlier download go first, so that reportBadFields() can then mark just the
    // new bad fields.
    for (int i = 0; i < Lottery::kFieldCount; ++i)
        markField(i, QString());
    for (int i = 0; i < 5; ++i)
        m_fields[size_t(i)]->setText(numbers.special[size_t(i)]);
    for (int i = 0; i < 8; ++i)
        m_fields[size_t(i + 5)]->setText(numbers.regular[size_t(i)]);
}

// An empty problem takes the mark off again: border, tooltip and the badNumber property are reset
// together.
void PayNumberController::markField(int field, const QString& problem)
{
    QLineEdit* edit = m_fields[size_t(field)];
    edit->setProperty("badNumber", !problem.isEmpty());
    edit->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #d62d20; }"));
    edit->setToolTip(problem);
}

// The list must not be empty, as its first entry receives the focus. It has to run after
// showNumbers(), which would wipe the marks.
void PayNumberController::reportBadFields(const QList<Lottery::BadField>& bad)
{
    QStringList lines;
    for (const Lottery::BadField& field : bad) {
        // The expected form depends on the group: index 3 asks for 8 digits, index 7 accepts 8 or
        // 3.
        const QString what = field.index < 5 ? QStringLiteral("8 碼數字") : QStringLiteral("8 碼或 3 碼數字");
        const QString line =
            QStringLiteral("「%1」收到的「%2」不是%3").arg(Lottery::fieldTitle(field.index), field.text, what);
        markField(field.index, line);
        lines.append(line);
    }
    // This works only because the reply handler has enabled the fields again; a disabled field
    // cannot take the focus.
    m_fields[size_t(bad.first().index)]->setFocus();
    alert(QStringLiteral("有 %1 個中獎號碼無法使用").arg(bad.size()),
          lines.join(u'\n') + QStringLiteral("\n這些欄位已留空並標示出來，其他號碼都已填入。"));
}

void PayNumberController::showClaimDates()
{
    ui->PayNumber_Claim->setText(Lottery::claimText(Lottery::yearValue(year->text()), monthScope->currentIndex()));
}

void PayNumberController::setFetching(bool fetching)
{
    m_fetching = fetching;
    // The close button is not among these, so the window can still be left during a download.
    for (QWidget* control : std::initializer_list<QWidget*>{year, monthScope, ui->downloadNumber, ui->startCheck})
        control->setEnabled(!fetching);
    for (QLineEdit* field : m_fields)
        field->setEnabled(!fetching);
    ui->PayNumber_Running->setVisible(fetching);
}

void PayNumberController::downloadNumber()
{
    if (m_fetching)
        return;
    const QUrl url = m_webSite.address(kNumberFile);
    // Refused before any request is made. Neither this path nor a request that could not be sent
    // emits fetchFinished.
    if (!WebServiceClient::isHttps(url)) {
        alert(QStringLiteral("無法取得中獎號碼!"),
              QStringLiteral("網站位址「%1」不是 https 位址，Kelvaro 只經由加密的連線取得中獎號碼。")
                  .arg(m_webSite.base.toString()));
        return;
    }
    // The period asked for is the one shown now; the controls stay still until the answer.
    const QString key = Lottery::periodKey(year->text(), monthScope->currentIndex());
    // The count at sending time is kept with the request. If it is 4 now and the window closes,
    // m_run becomes 5 and the reply is dropped.
    const int run = m_run;
    const bool sent = m_client.get(url, [this, key, run](const WebServiceClient::Reply& reply) {
        // Comes before the run check, as otherwise a window closed during the download would open
        // again with its controls disabled.
        setFetching(false);
        if (run != m_run) {
            emit fetchFinished();
            return;  // the window was closed meanwhile
        }
        // A failed transfer is turned into a fetch error, so that it ends in the same alert as an
        // unreadable answer; the detail goes to the log only.
        const Lottery::Fetched fetched = reply.failure == WebServiceClient::Failure::None
                                           ? Lottery::readWinningNumbers(reply.body, key)
                                           : Lottery::Fetched{Lottery::FetchError::NotADictionary, {}, {}};
        if (reply.failure != WebServiceClient::Failure::None)
            qWarning("winning numbers: %s", qUtf8Printable(reply.detail));
        switch (fetched.error) {
        case Lottery::FetchError::None:
            showNumbers(fetched.numbers);
            // setText() does not trigger editingFinished, so downloaded numbers have to be stored
            // explicitly.
            for (int i = 0; i < Lottery::kFieldCount; ++i)
                controlTextDidEndEditing(i);
            if (!fetched.badFields.isEmpty())
                reportBadFields(fetched.badFields);
            break;
        // In this and the following cases the fields and the stored numbers keep their earlier
        // values.
        case Lottery::FetchError::NoPeriod:
            alert(QStringLiteral("目前線上沒有這個月份的中獎號碼!"));
            break;
        case Lottery::FetchError::NotADictionary:
        case Lottery::FetchError::BadNumbers:
            alert(QStringLiteral("無法取得中獎號碼!"));
            break;
        }
        emit fetchFinished();
    });
    // Only a request that went out has a reply to enable the controls again.
    if (sent)
        setFetching(true);
}

void PayNumberController::startCheck()
{
    const Lottery::CheckResult result = Lottery::check(
        {year->text(), monthScope->currentIndex(), numbers(), MainData, PayNum2});
    // Replaces the rows of the previous check, also when nothing has won.
    m_model->setRows(result.rows);
    ui->stateline->setText(result.stateLine);
    if (result.winners > 0) {
        const int rocYear = Lottery::yearValue(year->text());
        // claimDates() is asked only for years from 1 to 8000. For a year such as 0 the winner's
        // alert still appears, without the deadline.
        const QString claim = rocYear >= 1 && rocYear <= 8000
                                ? QStringLiteral("領獎期限至 %1 為止。")
                                      .arg(Lottery::claimDates(rocYear, monthScope->currentIndex())
                                               .claimUntil.toString(QStringLiteral("yyyy/MM/dd")))
                                : QString();
        m_dialogs.alert(m_window, {.message = QStringLiteral("恭喜中獎！"),
                                   .informativeText = claim,
                                   .buttons = {QStringLiteral("好")},
                                   .kind = Dialogs::Alert::Kind::Information});
    } else {
        alert(QStringLiteral("很遺憾！"), result.summary);
    }
}
