/*
 * Turns the rows of the accounts list into what a view paints, and hands check box clicks back
 * out. Each call looks up its row through rowAt, and data answers tool tips and the CellRole
 * values before it turns to the columns. Nothing here alters a row: setData passes the click to
 * the callback given to setStateToggled, and without one the click is refused.
 */
#include "AccountsShowModel.h"

#include "ui/cell_roles.h"
#include "ui/display_text.h"

#include <QBrush>
#include <QFont>

namespace {

constexpr AccountsShowModel::ColumnNames kColumns{{u"State", u"Name", u"Amount"}, {u"", u"科目", u"金額"}};

}  // namespace

AccountsShowModel::AccountsShowModel(const AmountFormat* format, QObject* parent)
    : RowArrayModel(kColumns, format, parent)
{
}

QVariant AccountsShowModel::data(const QModelIndex& index, int role) const
{
    const AccountsRow* shown = rowAt(index);
    if (!shown)
        return {};
    const AccountsRow& row = *shown;
    if (role == Qt::ToolTipRole && index.column() == State && row.isAccount())
        return QStringLiteral("勾選的科目計入合計");
    if (role == Qt::ToolTipRole && index.column() == Name && row.isAccount())
        return cellToolTip(row.name, accountsRowTooltip(row));
    // Ends every tool tip request that got this far, so the switches below never meet the role.
    if (role == Qt::ToolTipRole)
        return row.isAccount() ? cellData(accountsRowTooltip(row), role) : QVariant();
    switch (role) {
    case CellRole::Row:
        switch (row.kind) {
        case AccountsRow::Kind::Header:
            return int(RowKind::Header);
        case AccountsRow::Kind::Separator:
            return int(RowKind::Separator);
        case AccountsRow::Kind::Account:
            return int(RowKind::Account);
        }
        break;
    case CellRole::Budget:
        return row.budget ? QVariant(*row.budget) : QVariant();
    case CellRole::AccountType:
        // A header is matched by its type name: the third entry of kTypeNames gives 2, and an
        // unknown name gives -1. Account and separator rows go through typeIndex instead.
        if (row.kind == AccountsRow::Kind::Header) {
            for (int t = 0; t < 4; ++t) {
                if (row.typeName == QStringView(kTypeNames[t]))
                    return t;
            }
            return -1;
        }
        return typeIndex(row.type);
    default:
        break;
    }
    // Separators answer only the roles above; from here on a row is a header or an account.
    if (row.kind == AccountsRow::Kind::Separator)
        return {};
    const bool header = row.kind == AccountsRow::Kind::Header;
    switch (index.column()) {
    case State:
        if (role == Qt::CheckStateRole && row.isAccount())
            return row.state ? Qt::Checked : Qt::Unchecked;
        if (role == RawRole)
            return row.state;
        break;
    case Name:
        if (role == Qt::DisplayRole)
            return displayText(header ? row.typeName : row.name, DisplayLength::Cell);
        if (role == RawRole)
            return header ? row.typeName : row.name;
        if (role == Qt::FontRole && header) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case Amount:
        // A header shows its ready typeTotal, while the raw value and the red colour come from
        // amount for headers and accounts alike.
        if (role == Qt::DisplayRole)
            return header ? row.typeTotal : m_format->text(row.amount);
        if (role == RawRole)
            return row.amount;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && m_format->isRed(row.amount))
            return QBrush(Qt::red);
        break;
    default:
        break;
    }
    return {};
}

bool AccountsShowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const AccountsRow* row = rowAt(index);
    if (role != Qt::CheckStateRole || index.column() != State || !row || !row->isAccount() || !m_toggled)
        return false;
    // Only a full check counts as on; a partly checked value would pass false.
    m_toggled(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags AccountsShowModel::flags(const QModelIndex& index) const
{
    const AccountsRow* row = rowAt(index);
    return rowFlags(row && row->isAccount(), index.column() == State);
}

QString AccountsShowModel::columnKey(int column)
{
    return kColumns.key(column);
}
