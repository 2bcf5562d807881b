#include "app/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance final : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartHandsOverToTheFirst()
    {
        QTemporaryDir folder;
        auto first = std::make_unique<SingleInstance>(folder.path());
        QVERIFY(first->claim());
        QSignalSpy asked(first.get(), &SingleInstance::activationRequested);

        // The same folder, written another way.
        SingleInstance second(folder.path() + QStringLiteral("/./"));
        QVERIFY(!second.claim());
        QTRY_COMPARE(asked.size(), 1);

        // Another folder is another program's.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.claim());

        // Once the first has ended, the folder is free again.
        first.reset();
        SingleInstance third(folder.path());
        QVERIFY(third.claim());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
