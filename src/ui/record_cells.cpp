/*
 * Gives the columns of a record list the delegates that draw them. Each column's key is mapped to
 * a kind, and the delegate of that kind is found among the view's children by its object name, or
 * made. The model must be set on the view first, as without one nothing is installed.
 */
#include "record_cells.h"

#include "ui/MyAccountCell2.h"
#include "ui/MyDateCell.h"
#include "ui/MyNoteCell.h"
#include "ui/MyNumberCell2.h"
#include "ui/RecordImageCell.h"
#include "ui/StarCell.h"
#include "ui/cell_roles.h"

#include <QAbstractItemView>

namespace {

// A kind's number becomes part of its delegate's object name: Star is 1, so its cell is
// "recordCell1".
enum class Kind { None, Star, Image, Date, Account, Note, Amount };

Kind kindOf(const QString& key)
{
    if (key == u"Done")
        return Kind::Star;
    if (key == u"Img")
        return Kind::Image;
    if (key == u"Date")
        return Kind::Date;
    if (key == u"Account" || key == u"Account1" || key == u"Account2")
        return Kind::Account;
    if (key == u"Note1" || key == u"Note")
        return Kind::Note;
    if (key == u"Amount" || key == u"Amount1" || key == u"Amount2")
        return Kind::Amount;
    return Kind::None;
}

// The view's cell of a kind, made the first time it is asked for.
QAbstractItemDelegate* cellOf(QAbstractItemView* view, Kind kind)
{
    const QString name = QStringLiteral("recordCell%1").arg(int(kind));
    if (auto* existing = view->findChild<QAbstractItemDelegate*>(name, Qt::FindDirectChildrenOnly))
        return existing;
    QAbstractItemDelegate* cell = nullptr;
    switch (kind) {
    case Kind::Star:
        cell = new StarCell(view);
        break;
    case Kind::Image:
        cell = new RecordImageCell(view);
        break;
    case Kind::Date:
        cell = new MyDateCell(view);
        break;
    case Kind::Account:
        cell = new MyAccountCell2(view);
        break;
    case Kind::Note:
        cell = new MyNoteCell(view);
        break;
    case Kind::Amount:
        cell = new MyNumberCell2(view);
        break;
    case Kind::None:
        return nullptr;
    }
    // The name is what the next findChild() looks for; without it each column would get a new
    // cell, and so would each repeated installation.
    cell->setObjectName(name);
    return cell;
}

}  // namespace

void installRecordCells(QAbstractItemView* view, const std::function<QString(int column)>& columnKey)
{
    if (!view || !view->model())
        return;
    // The keys are read once, here: columns added or renamed later need another call.
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        const Kind kind = kindOf(columnKey(column));
        // A column without a kind is left alone, so a delegate set for it earlier stays in place.
        if (kind != Kind::None)
            view->setItemDelegateForColumn(column, cellOf(view, kind));
    }
}

void installRecordCells(QAbstractItemView* view)
{
    if (!view || !view->model())
        return;
    const QAbstractItemModel* model = view->model();
    installRecordCells(view, [model](int column) {
        return model->headerData(column, Qt::Horizontal, CellRole::ColumnKey).toString();
    });
}
