#include "MyAccountCell2.h"

#include "accounts/balances.h"
#include "ui/cell_roles.h"
#include "ui/colors.h"
#include "ui/display_text.h"
#include "ui/fonts.h"
#include "ui/named_images.h"

#include <QPainter>

void MyAccountCell2::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QModelIndex& index,
                                           bool selected) const
{
    const QString account = index.data(CellRole::Value).toString();
    const int type = account.size() >= 2 ? typeIndex(QStringView(account).left(2)) : -1;
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    const bool tall = h > 18;
    if (type < 0) {
        // A name of no known type (a downloaded row that can not be added) is shown as it
        // came, without an icon, so that the user sees what is wrong with it.
        if (account.isEmpty() || !m_showsUntyped)
            return;
        const QFont font = cellFont(tall ? 13 : 11);
        const double th = textHeight(font);
        drawTextPieces(painter, QRectF(x + 4, y + (h - th) * 0.5, w - 4, th),
                       {{::displayText(account.left(DisplayLength::Cell + 2), DisplayLength::Cell),
                         selected ? KVColor::white : KVColor::red, 0.6}},
                       font, selected);
        return;
    }

    const QString icon = QStringLiteral("type%1%2").arg(type + 1).arg(tall ? QStringLiteral("b") : QString());
    const double ih = NamedImage::size(icon).height();
    NamedImage::drawWithShadow(painter, QPointF(x + 4, y + (h - ih) * 0.5 - (tall ? 1 : 0)), icon,
                               {QPointF(1, 1.2), 2, QColor::fromRgbF(0, 0, 0, 0.4f)});

    // Only as much of a long name as a cell can show is ever copied.
    const QString name = ::displayText(account.left(2 + DisplayLength::Cell + 2).mid(2), DisplayLength::Cell);
    const QFont font = cellFont(tall ? 13 : 11);
    const double left = tall ? 32 : 25;
    const double th = textHeight(font);
    drawTextPieces(painter, QRectF(x + left, y + (h - th) * 0.5, w - left, th),
                   {{name, selected ? KVColor::white : KVColor::black, 0.6}}, font, selected);
}
