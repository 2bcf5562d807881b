#include "RecordListPane.h"

#include "records/RecordListModels.h"
#include "records/record_list.h"
#include "ui_RecordListPane.h"

#include <QEvent>
#include <QLabel>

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
}

bool RecordListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_emptyHint->parentWidget())
        m_emptyHint->setGeometry(m_emptyHint->parentWidget()->rect());
    return PaneWidget::eventFilter(watched, event);
}
