/*
 * Asks the user things through Qt's message boxes and file panels, and hands web addresses and
 * discarded files to the desktop. The file choosers set up a QFileDialog in the start folder and
 * pass it to run(), which shows it and stores the folder of an accepted choice for the next one.
 * The base class builds its fallbacks on its own virtual methods, so a subclass that answers only
 * the basic questions still gets several-file opening, typed saving and the browser alert. Saving
 * with a type ends in typeOfPath() in both classes, so the name's extension can overrule the
 * chosen type.
 */
#include "Dialogs.h"

#include "shell/Preferences.h"
#include "ui/display_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

int QtDialogs::alert(QWidget* parent, const Alert& alert)
{
    QMessageBox box(parent);
    box.setIcon(alert.kind == Alert::Kind::Information ? QMessageBox::Information : QMessageBox::Warning);
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    QList<QAbstractButton*> buttons;
    // An alert without buttons gets a single one, so the list is not empty when front() and the
    // escape button are read below.
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("好")} : alert.buttons;
    for (const QString& title : titles) {
        // Roles only decide placement; the answer is the button's position.
        QPushButton* button = box.addButton(title, QMessageBox::ActionRole);
        buttons.append(button);
    }
    // Message boxes size themselves to the shortest line; a sentence or two of Chinese
    // reads better in a box of some width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(420, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // An escape index outside the list counts as not given: -1 or 7 with three buttons gives 1,
    // and with one button gives 0.
    const int escape = alert.escape >= 0 && alert.escape < buttons.size() ? alert.escape : (buttons.size() > 1 ? 1 : 0);
    box.setEscapeButton(buttons.at(escape));
    box.exec();
    // The answer is the position in `buttons`, in the order the titles were given, whatever order
    // the platform shows them in. A box closed without a known button counts as escaped.
    const auto pressed = buttons.indexOf(box.clickedButton());
    return pressed < 0 ? escape : int(pressed);
}

int QtDialogs::chooseRow(QWidget* parent, const RowChoice& choice)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(choice.title);
    // The layout hands the widgets added to it to the dialog, which deletes them when this method
    // returns.
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(choice.message);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* list = new QTreeWidget;
    list->setObjectName(QStringLiteral("ChooseRow_List"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(choice.headers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (qsizetype i = 0; i < choice.rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(list, choice.rows.at(i));
        // The row's index travels with its item and is what the method returns in the end.
        item->setData(0, Qt::UserRole, int(i));
        // `enabled` may be shorter than `rows`, hence the length check first. A blocked row loses
        // the selectable flag too, so it cannot switch the accept button on.
        if (i < choice.enabled.size() && !choice.enabled.at(i))
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QPushButton* accept = buttons->addButton(choice.acceptButton, QDialogButtonBox::AcceptRole);
    // Nothing is selected at first; from here on the button follows the selection through the
    // connection below.
    accept->setEnabled(false);
    accept->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, accept,
                     [list, accept] { accept->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(560, 380);
    // A double click accepts the dialog without going through the button, so the selection is
    // checked again before its first item is read.
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return -1;
    return list->selectedItems().constFirst()->data(0, Qt::UserRole).toInt();
}

namespace {

constexpr int kModifiedColumn = 3;  // of Qt's file panel

// Qt's own file panel writes the dates of its detail view in the system's locale, which is
// often not Chinese even where the program is; this writes them as the program writes
// dates and times everywhere. (The Taiwanese short form of Qt's locale data carries a
// day-period field Qt cannot fill, so it is no help here.)
class TaiwanDatesModel final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Replaces only the displayed text of the date column; other roles and columns keep the source
    // model's answers. The index belongs to this proxy and has to be mapped before the file model
    // can use it. With any other kind of source model the usual text stays.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return files->lastModified(mapToSource(index)).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString QtDialogs::startFolder() const
{
    // Without settings the remembered folder is empty, which leads to the home folder like a path
    // that is no longer a folder.
    const QString last = m_settings ? m_settings->value(PrefKey::LastFolder).toString() : QString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

// Shared end of the file choosers: the caller sets modes and filters first, since the file mode
// also decides which folder is remembered. A cancelled panel leaves the remembered folder as it
// was.
QStringList QtDialogs::run(QFileDialog& dialog)
{
    // The dialog is the model's parent and deletes it along with itself.
    dialog.setProxyModel(new TaiwanDatesModel(&dialog));
    // The date column is wide enough for a whole date and time.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int wide = details->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00"))
                       + 2 * details->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        // The column is only ever widened here; a section that already has the room keeps its
        // size.
        if (details->header()->sectionSize(kModifiedColumn) < wide)
            details->header()->resizeSection(kModifiedColumn, wide);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (m_settings) {
        const QFileInfo first(chosen.constFirst());
        // A chosen folder is stored itself, while a chosen file stores the folder around it:
        // "/data/a.csv" stores "/data". absolutePath() on a chosen folder "/data/books" would
        // store its parent "/data" instead.
        m_settings->setValue(PrefKey::LastFolder, dialog.fileMode() == QFileDialog::Directory ? first.absoluteFilePath()
                                                                                              : first.absolutePath());
    }
    return chosen;
}

QString QtDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog dialog(parent, caption, startFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // value(0) turns the empty list of a cancelled panel into an empty text.
    return run(dialog).value(0);
}

QStringList QtDialogs::openFiles(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog dialog(parent, caption, startFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return run(dialog);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                            const QString& filter)
{
    // A bare name goes into the start folder; a full path keeps its own.
    const QFileInfo suggested(suggestedPath.isEmpty() ? QString() : QDir(startFolder()).filePath(suggestedPath));
    // With the start folder "/data", the suggestion "a.csv" opens "/data" and "/backup/a.csv"
    // opens "/backup"; only the file name goes into the name field.
    QFileDialog dialog(parent, caption, suggestedPath.isEmpty() ? startFolder() : suggested.absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!suggestedPath.isEmpty())
        dialog.selectFile(suggested.fileName());
    return run(dialog).value(0);
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& caption)
{
    QFileDialog dialog(parent, caption, startFolder());
    // This mode also makes run() remember the chosen folder rather than its parent.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog).value(0);
}

// Gives at most one path, and an empty list rather than a list with an empty text when the user
// cancels.
QStringList Dialogs::openFiles(QWidget* parent, const QString& caption, const QString& filter)
{
    const QString path = openFile(parent, caption, filter);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

void Dialogs::openUrl(const QUrl& url)
{
    // startBrowser() is virtual, so a subclass can replace the launch and still get the alert
    // below when it reports false.
    if (startBrowser(url))
        return;
    alert(QApplication::activeWindow(),
          {QStringLiteral("無法開啟網頁瀏覽器。"),
           QStringLiteral("找不到可以開啟網頁的瀏覽器。請自行在瀏覽器中開啟這個網址：\n%1")
               .arg(displayText(url.toString(), DisplayLength::ToolTip)),
           {QStringLiteral("好")}});
}

bool Dialogs::startBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

namespace {

// "CSV 檔案 (*.csv)"
QStringList nameFilters(const QList<Dialogs::FileType>& types)
{
    // One filter per type in the same order: QtDialogs::saveFileOfType() uses a filter's position
    // as the index of its type.
    QStringList filters;
    for (const Dialogs::FileType& type : types)
        filters.append(type.title + QStringLiteral(" (*.") + type.suffix + u')');
    return filters;
}

}  // namespace

std::optional<Dialogs::SaveChoice> Dialogs::saveFileOfType(QWidget* parent, const SavePanel& panel)
{
    // value() gives an empty type for an index out of range; the name is then proposed without an
    // extension.
    const QString suffix = panel.types.value(panel.type).suffix;
    const QString proposed = suffix.isEmpty() ? panel.proposedName : panel.proposedName + u'.' + suffix;
    const QString path = saveFile(parent, panel.caption, proposed, nameFilters(panel.types).join(QStringLiteral(";;")));
    if (path.isEmpty())
        return std::nullopt;
    // saveFile() returns only a path, so the extension is the one sign of a type other than the
    // one proposed.
    return SaveChoice{path, typeOfPath(panel.types, path, panel.type)};
}

// With the types csv and html and the first one chosen, "a.HTML" gives 1, while "a.txt" and "a"
// give 0. An index out of range is handed back unchanged when no type matches.
int Dialogs::typeOfPath(const QList<FileType>& types, const QString& path, int chosen)
{
    const QString extension = QFileInfo(path).suffix();
    const auto matches = [&](qsizetype i) { return extension.compare(types.at(i).suffix, Qt::CaseInsensitive) == 0; };
    // The range test has to come before matches(), which reads the list unchecked. Trying the
    // chosen type first keeps it when an earlier type has the same extension.
    if (chosen >= 0 && chosen < types.size() && matches(chosen))
        return chosen;
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (matches(i))
            return int(i);
    }
    return chosen;
}

bool Dialogs::moveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}

std::optional<Dialogs::SaveChoice> QtDialogs::saveFileOfType(QWidget* parent, const SavePanel& panel)
{
    // Besides having nothing to offer, an empty list would give the clamp below an upper limit of
    // -1, under its lower one.
    if (panel.types.isEmpty())
        return std::nullopt;
    const QStringList filters = nameFilters(panel.types);
    const int initial = std::clamp(panel.type, 0, int(panel.types.size()) - 1);
    QFileDialog dialog(parent, panel.caption, startFolder());
    // Qt's own panel: its name field follows the type at once, which not every platform
    // panel reports back.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.at(initial));
    // A name typed without an extension gets the type's before the panel asks whether to
    // replace a file of that name.
    dialog.setDefaultSuffix(panel.types.at(initial).suffix);
    // The name is proposed with its extension already on it, because filterSelected only reacts to
    // a later change of type.
    dialog.selectFile(panel.proposedName + u'.' + panel.types.at(initial).suffix);
    // ExportView_Choose: the extension of the name follows the chosen type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &panel, &filters](const QString& filter) {
                         // The signal carries the filter's text, which is looked up to find the
                         // type. The captured references stay valid because the panel runs and
                         // closes inside this method.
                         const qsizetype chosen = filters.indexOf(filter);
                         if (chosen < 0)
                             return;
                         const QString suffix = panel.types.at(chosen).suffix;
                         // Set before the name field is looked at, so that a name typed later gets
                         // the new extension even when the field is empty or not found now.
                         dialog.setDefaultSuffix(suffix);
                         auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         if (!field || field->text().isEmpty())
                             return;
                         QString name = field->text();
                         // At most one known extension is taken off before the new one is added:
                         // changing to html turns "a.csv" into "a.html", but "a.bak" into
                         // "a.bak.html" when bak is none of the types.
                         for (const FileType& type : panel.types) {
                             if (name.endsWith(u'.' + type.suffix, Qt::CaseInsensitive)) {
                                 name.chop(type.suffix.size() + 1);
                                 break;
                             }
                         }
                         field->setText(name + u'.' + suffix);
                     });
    const QStringList chosen = run(dialog);
    if (chosen.isEmpty())
        return std::nullopt;
    // A name typed with the extension of another type (".html" while CSV is chosen)
    // chooses that type.
    const qsizetype type = filters.indexOf(dialog.selectedNameFilter());
    // The selected filter is only the starting point for typeOfPath(); if its text is not in the
    // list, the type the panel opened with takes its place.
    return SaveChoice{chosen.constFirst(),
                      typeOfPath(panel.types, chosen.constFirst(), type < 0 ? initial : int(type))};
}
