#pragma once

#include "cli/cli.h"
#include "online/down_rows.h"

#include <QList>
#include <QString>

#include <optional>

// kelvaro-cli import: a bank's or card's file into the download list, as the import
// assistant reads it, and with --write into the ledger.

// What the assistant is told about a CSV file: the options of the command line, checked.
struct ImportRequest {
    enum class Source { Csv, Qif, Ofx };
    QString file;
    Source source = Source::Csv;  // by the file's extension: .qif, .ofx and .qfx, else CSV
    QString account;  // --account: the asset or liability account the file is the statement of
    QString encoding;  // --encoding: "utf-8" or "big5"; "" to let the reader tell
    // --map: the 1-based column of each field; 0 when the field is not mapped.
    struct Columns {
        int date = 0;
        int amount = 0;  // one signed amount …
        int withdrawal = 0;  // … or money out and money in, in columns of their own
        int deposit = 0;
        int note = 0;
        int remark = 0;
        int invoice = 0;
        bool operator==(const Columns&) const = default;
    };
    std::optional<Columns> columns;
    int skip = 0;  // --skip: lines before the first record (headers, a bank's title)
    QString dateFormat;  // --date-format: "roc" for 民國 dates, or a Qt date format
    // --rules: the other account of a row, by the first rule whose text the row's
    // description contains.
    struct Rule {
        QString text;
        QString account;
        bool operator==(const Rule&) const = default;
    };
    QList<Rule> rules;
    QString defaultAccount;  // --default: the other account of a row no rule matches
    bool write = false;

    // Whether the file is read by the assistant rather than as the program's own layout.
    bool usesAssistant() const
    {
        return source != Source::Csv || !account.isEmpty() || !encoding.isEmpty() || columns || skip > 0
            || !dateFormat.isEmpty() || !rules.isEmpty() || !defaultAccount.isEmpty();
    }
};

// The column map of --map ("date=1,amount=3" or "date=1,withdrawal=3,deposit=4,note=2"):
// nothing, and why in `error`, when it is not one.
std::optional<ImportRequest::Columns> parseColumnMap(const QString& text, QString* error);
// The rules file's text: one "text,FULLNAME" a line; empty lines and lines starting with
// "#" are passed over. Nothing, and why (with the line) in `error`, when a line is wrong.
std::optional<QList<ImportRequest::Rule>> parseRules(const QString& text, QString* error);

// The request the command line makes: FILE and the options, checked; why in `error`.
std::optional<ImportRequest> importRequest(const CliCall& call, QString* error);

CliCommand importCommand();
