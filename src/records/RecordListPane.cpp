#include "RecordListPane.h"

#include "records/RecordListModels.h"
#include "records/record_list.h"
#include "ui_RecordListPane.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <algorithm>

RecordListPane::RecordListPane(QWidget* parent) : PaneWidget(parent)
{
    setFocusProxy(ui().TableView_MainDataShow);
    QWidget* viewport = ui().TableView_MainDataShow->viewport();
    m_emptyHint = new QLabel(kFirstRecordHint, viewport);
    m_emptyHint->setObjectName(QStringLiteral("Main_EmptyRecordList"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    // Clicks reach the list below it, and the text is the soft grey of a placeholder.
    m_emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyHint->setForegroundRole(QPalette::PlaceholderText);
    m_emptyHint->hide();
    viewport->installEventFilter(this);
    // Rows change height with the row-height preference and the display scale.
    connect(ui().TableView_MainDataShow->verticalHeader(), &QHeaderView::sectionResized, this,
            &RecordListPane::placeEmptyHint);
}

RecordListPane::~RecordListPane() = default;

void RecordListPane::setModel(MainDataShowModel* model)
{
    m_model = model;
    ui().TableView_MainDataShow->setModel(model);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &RecordListPane::updateEmptyHint);
    connect(model, &QAbstractItemModel::modelReset, this, &RecordListPane::updateEmptyHint);
    connect(model, &QAbstractItemModel::dataChanged, this, &RecordListPane::updateEmptyHint);
    updateEmptyHint();
}

void RecordListPane::updateEmptyHint()
{
    // A record is among the first rows whenever there is one, so this looks at few.
    const QList<RecordRow>& rows = m_model->rows();
    const bool empty = std::none_of(rows.cbegin(), rows.cend(),
                                    [](const RecordRow& row) { return row.kind == RecordRow::Kind::Record; });
    m_emptyHint->setVisible(empty);
    placeEmptyHint();
}

void RecordListPane::placeEmptyHint()
{
    // Below the rows the list shows without records (the balance brought forward, a budget),
    // not across them; in a list too short for that, where it still reads whole.
    const QTableView* view = ui().TableView_MainDataShow;
    const QRect area = view->viewport()->rect();
    const int rows = view->model() ? view->model()->rowCount() : 0;
    int top = rows > 0 ? view->rowViewportPosition(rows - 1) + view->rowHeight(rows - 1) : 0;
    top = std::clamp(top, 0, std::max(0, area.height() - m_emptyHint->sizeHint().height()));
    m_emptyHint->setGeometry(area.adjusted(0, top, 0, 0));
}

bool RecordListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_emptyHint->parentWidget())
        placeEmptyHint();
    return PaneWidget::eventFilter(watched, event);
}
