// The Simplified Chinese translation: the windows read in Chinese where the
// translation is installed, every text shown has its translation, and the
// Linguist file has no message left unfinished.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <memory>
#include <set>

#include "common/user_messages.h"
#include "shell/corvane_app.h"
#include "shell/main_frame.h"
#include "shell/show_targets.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

namespace {

// The source keeps its accelerator as the file has it; the context only serves to name a message
// in a failure report.
struct CLinguistMessage {
    QString context;
    QString source;
    bool unfinished = false;
};

// The messages of a Linguist file, as lupdate writes them.
QList<CLinguistMessage> readLinguistFile(const QString& path) {
    // One pass over the start tags: a name sets the context for the messages after it, a message
    // tag appends an empty entry, and the source and translation tags inside it fill in the last
    // one. The list is empty if the file can't be opened or is not well formed, so callers must
    // check for that.
    QList<CLinguistMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) {
            // Also moves the reader on to the closing tag, so the loop goes on behind the element.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages << CLinguistMessage{context, QString(), false};
        } else if (xml.name() == QLatin1String("source") && !messages.isEmpty()) {
            // The check for an empty list in the condition matters: last() needs at least one
            // message.
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !messages.isEmpty()) {
            // Obsolete and vanished messages have types of their own; they
            // are no longer shown, and -no-obsolete drops them.
            messages.last().unfinished =
                xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
        }
    }
    // A file that breaks off halfway would otherwise give a shorter list that looks complete.
    if (xml.hasError()) messages.clear();
    return messages;
}

// CORVANE_TRANSLATIONS has to be a string literal from the build, as it is joined to the file name
// at compile time.
const QString kChineseFile = QStringLiteral(CORVANE_TRANSLATIONS "/corvane_zh_CN.ts");

// A text as it would match a message's source: without its accelerator.
QString withoutAccelerator(QString text) {
    // Removes each & that is followed by something other than another &. "&File" becomes "File",
    // and "Save && Close" becomes "Save & Close": the first of the pair stays and the second,
    // before a space, goes.
    return text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
}

// Every text the window shows in its widgets, menus and item views (the
// first rows of each view: a table may have millions).
QStringList shownTexts(const QWidget* window) {
    // Texts may come more than once, for instance an action found through its menu and again
    // through its widget; the caller removes the duplicates.
    QStringList texts;
    // A lambda can't name itself, so it gets itself as an argument to go down into submenus of any
    // depth.
    const auto addActions = [&texts](const QList<QAction*>& actions, auto&& self) -> void {
        for (const QAction* action : actions) {
            texts << action->text() << action->toolTip();
            if (action->menu()) {
                texts << action->menu()->title();
                self(action->menu()->actions(), self);
            }
        }
    };
    QList<const QWidget*> widgets{window};
    // findChildren() goes through all descendants but leaves out the window itself, which is why
    // the list starts with it.
    for (const QWidget* child : window->findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        if (widget->isWindow()) texts << widget->windowTitle();
        addActions(widget->actions(), addActions);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) texts << group->title();
        // A docked panel is no window of its own, so the title check above passes it over.
        if (const auto* dock = qobject_cast<const QDockWidget*>(widget)) {
            texts << dock->windowTitle();
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // Takes the hint shown while the field is empty; what the field contains is not
            // collected.
            texts << edit->placeholderText();
        }
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        }
        if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            // All entries, not just the current one, which is the only one visible while the box
            // is closed.
            for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
        }
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        const QAbstractItemModel* model = view ? view->model() : nullptr;
        // Ends the turn for everything that is not an item view with a model, so a check for
        // another kind of widget belongs above this line.
        if (!model) continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            texts << model->headerData(column, Qt::Horizontal).toString();
        }
        // The first rows, and one level of their children (a tree's layers
        // under its root).
        const auto addRows = [&](const QModelIndex& parent) {
            // At most 20 rows under each parent, which keeps a large attribute table from being
            // read in full.
            for (int row = 0; row < std::min(model->rowCount(parent), 20); ++row) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    texts << model->index(row, column, parent).data().toString();
                }
            }
        };
        addRows(QModelIndex());
        // With no rows there is no first item whose children could be read.
        if (model->rowCount() > 0) addRows(model->index(0, 0));
    }
    texts.removeAll(QString());
    return texts;
}

}  // namespace

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void theLinguistFileHasNoUnfinishedMessage() {
        const QList<CLinguistMessage> messages = readLinguistFile(kChineseFile);
        // A missing or damaged file gives an empty list, which has no unfinished message and would
        // pass the check below. Asking for more than 100 messages rules that out.
        QVERIFY2(messages.size() > 100, qPrintable(kChineseFile));
        QStringList unfinished;
        for (const CLinguistMessage& message : messages) {
            if (message.unfinished) unfinished << message.context + ": " + message.source;
        }
        QVERIFY2(unfinished.isEmpty(), qPrintable(unfinished.join('\n')));
    }

    void onlyASimplifiedChineseLocaleIsTranslated_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("translated");
        QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << true;
        // Simplified script alone is not enough: with Singapore as the country the texts stay
        // English.
        QTest::newRow("zh_Hans_SG")
            << QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::Singapore)
            << false;
        QTest::newRow("zh_TW") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript,
                                          QLocale::Taiwan)
                               << false;
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << false;
        QTest::newRow("C") << QLocale::c() << false;
    }

    void onlyASimplifiedChineseLocaleIsTranslated() {
        QFETCH(QLocale, locale);
        QFETCH(bool, translated);
        // The texts are fetched while the translators are installed and checked after they are
        // gone. A failing QCOMPARE returns from the slot at once, and would otherwise leave
        // Chinese switched on for later tests.
        const QList<QTranslator*> installed = InstallTranslations(locale);
        const QString file = QCoreApplication::translate("CMainFrame", "&File");
        // QPlatformTheme is a context of Qt itself, so this text comes from Qt's translation and
        // not from the program's.
        const QString ok = QCoreApplication::translate("QPlatformTheme", "OK");
        removeTranslators(installed);
        // The program's translation and Qt's come together or not at all.
        QCOMPARE(installed.size(), translated ? 2 : 0);
        QCOMPARE(file, translated ? QStringLiteral("文件(&F)") : QStringLiteral("&File"));
        QCOMPARE(ok, translated ? QStringLiteral("确定") : QStringLiteral("OK"));
    }

    void theMainWindowAndMessagesReadInChinese() {
        // Installed before the frame is made, so that texts looked up while it is being built are
        // found in Chinese.
        const QList<QTranslator*> installed = chinese();
        auto frame = MakeMainFrame();
        QStringList menus;
        for (const QAction* menu : frame->menuBar()->actions()) menus << menu->text();
        QCOMPARE(menus.value(0), QStringLiteral("文件(&F)"));
        QVERIFY2(menus.contains(QStringLiteral("帮助(&H)")), qPrintable(menus.join(' ')));

        // The window owns the box.
        QMessageBox* box =
            NewMessageBox(frame.get(), QStringLiteral("?"), QMessageBox::Ok | QMessageBox::Cancel);
        // The title is the program's name and stays the same in every language.
        QCOMPARE(box->windowTitle(), QStringLiteral("Corvane"));
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        // Deletes the box along with the frame, so box must not be used after this. Removing a
        // translator sends language-change events to open windows, and by then this one is gone.
        frame.reset();
        removeTranslators(installed);
    }

    // Each window, over the sample map, shows no placeholder and no English
    // text the translation has Chinese for.
    void everyWindowShowsItsTranslation_data() {
        QTest::addColumn<QString>("show");
        // An empty target stands for the main window itself; the test then opens nothing further.
        QTest::newRow("main window") << QString();
        // Collects the target names the rows cover, to be compared with ShowTargetNames() at the
        // end.
        std::set<QString> shown;
        for (const QString& show :
             {QStringLiteral("about"), QStringLiteral("map-properties:0"),
              QStringLiteral("map-properties:1"), QStringLiteral("attribute-table:Countries"),
              QStringLiteral("identify:6.1,49.6"), QStringLiteral("symbol-editor:Countries"),
              QStringLiteral("symbol-editor:Coastline"),
              QStringLiteral("symbol-editor:Country points"),
              QStringLiteral("symbol-editor:Country points:位图标记"),
              QStringLiteral("symbol-editor:Country points:字体标记"),
              QStringLiteral("layer-properties:Countries:0"),
              QStringLiteral("layer-properties:Countries:1"),
              QStringLiteral("layer-properties:Countries:2"),
              QStringLiteral("layer-properties:Countries:3"),
              QStringLiteral("layer-properties:Countries:4"),
              QStringLiteral("layer-properties:Luxembourg relief:1"), QStringLiteral("save-prompt"),
              QStringLiteral("add-data:") + TestDataPath(QStringLiteral("vector/nc.shp"))}) {
            // The part before the first colon: "layer-properties:Countries:0" gives
            // "layer-properties", so several rows may cover one name.
            const QString name = show.section(QLatin1Char(':'), 0, 0);
            // The add-data row is named without its path, which differs from one machine to the
            // next.
            QTest::newRow(qPrintable(name == QLatin1String("add-data") ? name : show)) << show;
            shown.insert(name);
        }
        // A window added to --show is added here too.
        for (const QString& name : ShowTargetNames()) QVERIFY2(shown.count(name), qPrintable(name));
    }

    void everyWindowShowsItsTranslation() {
        QFETCH(QString, show);
        std::set<QString> translatedSources;
        for (const CLinguistMessage& message : readLinguistFile(kChineseFile)) {
            translatedSources.insert(withoutAccelerator(message.source));
        }
        // With no sources to compare against, no text could count as English and every window
        // would pass.
        QVERIFY(!translatedSources.empty());

        const QList<QTranslator*> installed = chinese();
        CMessageCatcher messages;
        auto frame = MakeMainFrame(1100, 750);
        QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
        QString why;
        QWidget* window = frame.get();
        if (!show.isEmpty()) window = OpenShowTarget(frame.get(), show, &why);
        // why tells the reason when the target can't be opened and window is null.
        QVERIFY2(window, qPrintable(why));
        // Lets pending events run, so that texts set by queued work are there to be read.
        QApplication::processEvents();

        QStringList english;
        QStringList placeholders;
        for (const QString& text : shownTexts(window)) {
            if (text.contains(QStringLiteral("????"))) placeholders << text;
            // A shown text that equals an English source was not translated. "&File" is reduced to
            // "File" and matches; "文件(&F)" becomes "文件(F)" and does not. Names from the data pass
            // as long as the Linguist file has no such source.
            if (translatedSources.count(withoutAccelerator(text)) > 0) english << text;
        }
        english.removeDuplicates();
        english.sort();
        // A window opened for the row is closed while its frame still exists; the main window is
        // left to reset(). The two lists hold copies of the texts, so they can be checked after
        // everything is gone.
        if (window != frame.get()) window->close();
        frame.reset();
        removeTranslators(installed);
        QVERIFY2(placeholders.isEmpty(), qPrintable(placeholders.join('\n')));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }

private:
    static QList<QTranslator*> chinese() {
        // The same locale as the zh_CN row above, the one expected to install both translations.
        return InstallTranslations(QLocale(QLocale::Chinese, QLocale::China));
    }

    // The caller owns the translators InstallTranslations() returned. They are deleted here, so a
    // list may be passed only once and its pointers are dangling afterwards.
    static void removeTranslators(const QList<QTranslator*>& translators) {
        for (QTranslator* translator : translators) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

};

static CShellTestRegistration registration([]() -> QObject* { return new TranslationTest; });

#include "translation_test.moc"
