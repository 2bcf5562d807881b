/*
 * Checks that error codes become sentences fit for a Chinese interface. In the table-driven tests
 * a _data slot lists the codes, and its partner runs once per row, asks ErrorText::describe for
 * the text and, except for the property list codes, hands it to flaw, which returns an empty
 * string for a good sentence. The property list codes are compared with the LedgerError codes they
 * map to, whose wording readErrors checks. The last two tests look across codes: reasons must not
 * share a text, and the value for no error must give none.
 */
#include "online/bank_file.h"
#include "online/csv_import.h"
#include "shell/ErrorText.h"

#include <QSet>
#include <QTest>

namespace {

// Characters of the simplified script that have a different traditional form.
const QString kSimplified = QStringLiteral("档无开帐资误写层过编码许发损类为这据确认盘间单读识错请内");

// Why `text` is not a sentence for the interface, or nothing when it is one.
QString flaw(const QString& text, int line)
{
    // The checks run in order and the first that fails is the one reported. Without this one an
    // empty text would be reported as lacking its full stop, with nothing quoted after the colon.
    if (text.isEmpty())
        return QStringLiteral("no text");
    // Looks at the whole text, before the line marker is taken out, so the marker has to stand
    // ahead of the final 。 and not after it.
    if (!text.endsWith(u'。'))
        return QStringLiteral("does not end with 。: ") + text;
    // A copy, so that the reasons returned below still quote the full text, marker included.
    QString rest = text;
    if (line > 0)
        rest.remove(QStringLiteral("（第 %1 行）").arg(line));
    for (const QChar c : rest) {
        // Chinese characters count as letters for isLetterOrNumber too, so the limit of 0x80 is
        // what lets them through. ASCII spaces and punctuation also pass.
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            return QStringLiteral("ASCII letter or digit in: ") + text;
        // Finds only the characters listed in kSimplified; a simplified character missing from
        // that list passes.
        if (kSimplified.contains(c))
            return QStringLiteral("simplified character %1 in: ").arg(c) + text;
    }
    return {};
}

}  // namespace

class TestErrorText final : public QObject {
    Q_OBJECT

private slots:
    void readErrors_data()
    {
        // QFETCH finds a column by this name and needs the same type, so a change here must be
        // made in readErrors too. None has no row, because its text is empty and flaw would answer
        // "no text".
        QTest::addColumn<LedgerError>("code");
        QTest::addColumn<bool>("namesTheLine");
        QTest::newRow("cannot open") << LedgerError::CannotOpen << false;
        QTest::newRow("not a file") << LedgerError::NotAFile << false;
        QTest::newRow("too large") << LedgerError::TooLarge << false;
        QTest::newRow("not UTF-8") << LedgerError::NotUtf8 << true;
        QTest::newRow("empty") << LedgerError::Empty << false;
        QTest::newRow("malformed") << LedgerError::Malformed << true;
        QTest::newRow("not a property list") << LedgerError::NotAPropertyList << true;
        QTest::newRow("bad value") << LedgerError::BadValue << true;
        QTest::newRow("forbidden") << LedgerError::Forbidden << true;
        QTest::newRow("too deep") << LedgerError::TooDeep << true;
        QTest::newRow("not a ledger") << LedgerError::NotALedger << false;
        QTest::newRow("not an invoice list") << LedgerError::NotAnInvoiceList << false;
        QTest::newRow("needs the password") << LedgerError::NeedsPassword << false;
        QTest::newRow("another password") << LedgerError::WrongPassword << false;
        QTest::newRow("encrypted, damaged") << LedgerError::Damaged << false;
    }

    void readErrors()
    {
        QFETCH(LedgerError, code);
        QFETCH(bool, namesTheLine);
        const QString withoutLine = ErrorText::describe(code);
        QVERIFY2(flaw(withoutLine, 0).isEmpty(), qPrintable(flaw(withoutLine, 0)));
        const QString withLine = ErrorText::describe(code, 27);
        QVERIFY2(flaw(withLine, 27).isEmpty(), qPrintable(flaw(withLine, 27)));
        // Compares in both directions: a code marked true must name the line, and one marked false
        // must not, even though it was given 27.
        QCOMPARE(withLine.contains(QStringLiteral("（第 27 行）")), namesTheLine);
        // For these codes the line may not change the wording in any other way either.
        if (!namesTheLine)
            QCOMPARE(withLine, withoutLine);
    }

    // Pairs each listed reader code with the ledger code of the same name. LedgerError values such
    // as NotALedger or WrongPassword have no partner here.
    void readErrorsOfThePropertyListReader_data()
    {
        QTest::addColumn<Plist::ReadError>("code");
        QTest::addColumn<LedgerError>("sameAs");
        QTest::newRow("cannot open") << Plist::ReadError::CannotOpen << LedgerError::CannotOpen;
        QTest::newRow("not a file") << Plist::ReadError::NotAFile << LedgerError::NotAFile;
        QTest::newRow("too large") << Plist::ReadError::TooLarge << LedgerError::TooLarge;
        QTest::newRow("not UTF-8") << Plist::ReadError::NotUtf8 << LedgerError::NotUtf8;
        QTest::newRow("empty") << Plist::ReadError::Empty << LedgerError::Empty;
        QTest::newRow("malformed") << Plist::ReadError::Malformed << LedgerError::Malformed;
        QTest::newRow("not a property list") << Plist::ReadError::NotAPropertyList << LedgerError::NotAPropertyList;
        QTest::newRow("bad value") << Plist::ReadError::BadValue << LedgerError::BadValue;
        QTest::newRow("forbidden") << Plist::ReadError::Forbidden << LedgerError::Forbidden;
        QTest::newRow("too deep") << Plist::ReadError::TooDeep << LedgerError::TooDeep;
    }

    void readErrorsOfThePropertyListReader()
    {
        QFETCH(Plist::ReadError, code);
        QFETCH(LedgerError, sameAs);
        QCOMPARE(ledgerError(code), sameAs);
        // Both overloads get the same line, so the marker has to match as well as the wording.
        QCOMPARE(ErrorText::describe(code, 5), ErrorText::describe(sameAs, 5));
    }

    void saveErrors_data()
    {
        QTest::addColumn<SaveError::Kind>("kind");
        QTest::newRow("name outside the folder") << SaveError::Kind::NameOutsideFolder;
        QTest::newRow("cannot write") << SaveError::Kind::CannotWrite;
        QTest::newRow("name too long") << SaveError::Kind::NameTooLong;
        QTest::newRow("changed on disk") << SaveError::Kind::ChangedOnDisk;
    }

    void saveErrors()
    {
        // The system's reason is English and stays out of the sentence.
        QFETCH(SaveError::Kind, kind);
        const QString text = ErrorText::describe(SaveError{kind, QStringLiteral("Permission denied")});
        QVERIFY2(flaw(text, 0).isEmpty(), qPrintable(flaw(text, 0)));
        // flaw would catch the English words of the reason; this also catches a sentence that
        // merely changes when a reason is present.
        QCOMPARE(text, ErrorText::describe(SaveError{kind, {}}));
    }

    void csvErrors_data()
    {
        QTest::addColumn<CsvImport::Error>("code");
        QTest::addColumn<bool>("namesTheLine");
        QTest::newRow("cannot open") << CsvImport::Error::CannotOpen << false;
        QTest::newRow("too large") << CsvImport::Error::TooLarge << false;
        QTest::newRow("not UTF-8") << CsvImport::Error::NotUtf8 << true;
        QTest::newRow("zero byte") << CsvImport::Error::NulByte << true;
        QTest::newRow("line too long") << CsvImport::Error::LineTooLong << true;
    }

    void csvErrors()
    {
        QFETCH(CsvImport::Error, code);
        QFETCH(bool, namesTheLine);
        const QString text = ErrorText::describe(code, 27);
        QVERIFY2(flaw(text, 27).isEmpty(), qPrintable(flaw(text, 27)));
        QCOMPARE(text.contains(QStringLiteral("（第 27 行）")), namesTheLine);
        // Does not depend on the row; it is simply repeated for each one.
        QVERIFY(ErrorText::describe(CsvImport::Error::None).isEmpty());
    }

    void bankFileErrors_data()
    {
        QTest::addColumn<BankFile::Error>("code");
        QTest::addColumn<bool>("namesTheLine");
        QTest::newRow("cannot open") << BankFile::Error::CannotOpen << false;
        QTest::newRow("too large") << BankFile::Error::TooLarge << false;
        QTest::newRow("not QIF") << BankFile::Error::NotQif << true;
        QTest::newRow("not OFX") << BankFile::Error::NotOfx << true;
        QTest::newRow("bad date") << BankFile::Error::BadDate << true;
        QTest::newRow("bad amount") << BankFile::Error::BadAmount << true;
        QTest::newRow("incomplete") << BankFile::Error::Incomplete << true;
        QTest::newRow("malformed") << BankFile::Error::Malformed << true;
        // A refused file gets no line in its text, although bankFileErrors passes 27 for this row
        // too.
        QTest::newRow("refused") << BankFile::Error::Refused << false;
    }

    void bankFileErrors()
    {
        QFETCH(BankFile::Error, code);
        QFETCH(bool, namesTheLine);
        const QString text = ErrorText::describe(code, 27);
        QVERIFY2(flaw(text, 27).isEmpty(), qPrintable(flaw(text, 27)));
        QCOMPARE(text.contains(QStringLiteral("（第 27 行）")), namesTheLine);
        QVERIFY(ErrorText::describe(BankFile::Error::None).isEmpty());
    }

    // The set keeps equal texts once, so two reasons with the same wording leave it smaller than
    // the number of codes put in. A code added to the list is counted through read.size().
    void eachReasonReadsDifferently()
    {
        const QList<LedgerError> read{
            LedgerError::CannotOpen,       LedgerError::NotUtf8,          LedgerError::Empty,
            LedgerError::Malformed,        LedgerError::NotAPropertyList, LedgerError::BadValue,
            LedgerError::Forbidden,        LedgerError::TooDeep,          LedgerError::NotALedger,
            LedgerError::NotAnInvoiceList, LedgerError::NotAFile,         LedgerError::TooLarge,
            LedgerError::NeedsPassword,    LedgerError::WrongPassword,    LedgerError::Damaged};
        QSet<QString> texts;
        for (const LedgerError code : read)
            texts.insert(ErrorText::describe(code));
        texts.insert(ErrorText::describe(SaveError{SaveError::Kind::NameOutsideFolder, {}}));
        texts.insert(ErrorText::describe(SaveError{SaveError::Kind::CannotWrite, {}}));
        // Fifteen read errors and two save errors must give 17 different texts.
        QCOMPARE(texts.size(), read.size() + 2);
    }

    void noErrorHasNoText()
    {
        QVERIFY(ErrorText::describe(LedgerError::None).isEmpty());
        // Even with a line number the text stays empty, so no marker may appear on its own.
        QVERIFY(ErrorText::describe(Plist::ReadError::None, 3).isEmpty());
        // A default-constructed SaveError has to count as no error.
        QVERIFY(ErrorText::describe(SaveError{}).isEmpty());
        QCOMPARE(ledgerError(Plist::ReadError::None), LedgerError::None);
    }
};

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_error_text.moc"
