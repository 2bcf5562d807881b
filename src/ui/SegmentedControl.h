#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A row of exclusive buttons, one selected at a time.
class SegmentedControl final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList segments READ segments WRITE setSegments)
    Q_PROPERTY(int selectedSegment READ selectedSegment WRITE setSelectedSegment NOTIFY segmentSelected)

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    QStringList segments() const { return m_segments; }
    void setSegments(const QStringList& segments);
    int segmentCount() const { return int(m_segments.size()); }

    int selectedSegment() const;
    // Selecting a segment from code emits no signal; only the user's click does.
    void setSelectedSegment(int segment);

signals:
    void segmentSelected(int segment);

private:
    QStringList m_segments;
    QButtonGroup* m_group;
};
