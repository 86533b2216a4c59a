#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/MeterMenu.h"
#include "app/Translation.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/StatsDlg.h"
#include "meter/LimitAlerts.h"
#include "meter/MeterPicture.h"
#include "meter/TrayToolTip.h"
#include "platform/Autostart.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::platform;

namespace fs = std::filesystem;

namespace {

// Every text a .ts file holds, by its context and source, with its
// translation where that is finished.
struct Message {
  QString translation;
  bool finished = false;
};
using Messages = std::map<std::pair<QString, QString>, Message>;

Messages ReadTsFile(const fs::path& file) {
  QFile in(QString::fromStdString(file.string()));
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  QXmlStreamReader xml(&in);
  Messages messages;
  QString context;
  QString source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const bool unfinished = !xml.attributes().value("type").isEmpty();
      const QString text = xml.readElementText();
      messages[{context, source}] = {text, !unfinished && !text.isEmpty()};
    }
  }
  EXPECT_FALSE(xml.hasError()) << file << ": " << xml.errorString().toStdString();
  return messages;
}

// The %1, %2 ... of a text, in order of their numbers.
std::multiset<QString> Placeholders(const QString& text) {
  std::multiset<QString> found;
  for (const QRegularExpressionMatch& match : QRegularExpression("%[0-9]").globalMatch(text)) {
    found.insert(match.captured());
  }
  return found;
}

bool HasMnemonic(const QString& text) { return text.contains(QRegularExpression("&[^&]")); }

// The texts the sources pass to tr() today, read as scripts/update-translations reads them.
Messages TextsOfTheSources(const fs::path& scratch) {
  const fs::path extracted = scratch / "sources.ts";
  QProcess lupdate;
  lupdate.setWorkingDirectory(FLOWTALLY_SOURCE_DIR);
  lupdate.start(FLOWTALLY_LUPDATE,
                {"-silent", "-I", ".", "-locations", "none", "-tr-function-alias",
                 "translate+=UserText,QT_TRANSLATE_NOOP+=FLOWTALLY_TEXT", "app", "dialogs", "platform", "meter", "store",
                 "-ts", QString::fromStdString(extracted.string())});
  EXPECT_TRUE(lupdate.waitForFinished(60000));
  EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
  return ReadTsFile(extracted);
}

TEST(TranslationTest, EveryTextOfTheSourcesIsTranslatedInEveryShippedLanguage) {
  TempDir scratch;
  const Messages sources = TextsOfTheSources(scratch.path());
  ASSERT_GT(sources.size(), 40u) << "the sources' texts were read";
  ASSERT_TRUE(sources.count({"MeterMenu", "Options..."})) << "texts marked outside tr() are read too";
  ASSERT_TRUE(sources.count({"TrafficToolTip", "Today: %1 down, %2 up"})) << "and the core's";
  ASSERT_TRUE(sources.count({"SettingsFile", "Error"})) << "named where they are not shown";
  for (const char* language : kShippedLanguages) {
    SCOPED_TRACE(language);
    const fs::path file =
        fs::path(FLOWTALLY_SOURCE_DIR) / "res/translations" / ("flowtally_" + std::string(language) + ".ts");
    const Messages shipped = ReadTsFile(file);
    for (const auto& [key, unused] : sources) {
      const auto& [context, source] = key;
      SCOPED_TRACE(context.toStdString() + ": " + source.toStdString());
      const auto found = shipped.find(key);
      ASSERT_NE(found, shipped.end()) << "run scripts/update-translations and translate the new text";
      EXPECT_TRUE(found->second.finished);
      EXPECT_EQ(Placeholders(found->second.translation), Placeholders(source));
      EXPECT_EQ(HasMnemonic(found->second.translation), HasMnemonic(source));
    }
    EXPECT_EQ(shipped.size(), sources.size()) << "no text the sources no longer have";
  }
}

// Pairs of buttons of any kind that cover one another, by their names.
std::vector<std::string> OverlappingButtons(const QWidget& dialog) {
  const QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
  std::vector<std::string> overlapping;
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    for (qsizetype j = i + 1; j < buttons.size(); ++j) {
      if (buttons[i]->parent() == buttons[j]->parent() && buttons[i]->geometry().intersects(buttons[j]->geometry())) {
        overlapping.push_back(buttons[i]->objectName().toStdString() + "/" + buttons[j]->objectName().toStdString());
      }
    }
  }
  return overlapping;
}

// Each language's texts fit the controls of every dialog, which grow where
// the designed English left room, without covering one another.
TEST(TranslationTest, EveryLanguagesTextsFitTheDialogs) {
  TempDir config;
  ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
  const std::unique_ptr<AutostartStore> autostart = MakeXdgAutostartStore();
  FakeAdapterTable adapters;
  RecordingUrlOpener urlOpener;
  const DayTable days = {{"2024-03-05", 1536, 2000}};
  for (const char* language : kShippedLanguages) {
    SCOPED_TRACE(language);
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString(":/i18n/flowtally_") + language));
    QCoreApplication::installTranslator(&translator);
    COptionsDlg options(adapters, *autostart);
    CStatsDlg statistics(days);
    CAboutDlg about(urlOpener, QIcon());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&options, &statistics, &about}) {
      dialog->show();
      EXPECT_EQ(ClippedTexts(*dialog), std::vector<std::string>{}) << dialog->windowTitle().toStdString();
      EXPECT_EQ(OverlappingButtons(*dialog), std::vector<std::string>{}) << dialog->windowTitle().toStdString();
    }
    QCoreApplication::removeTranslator(&translator);
  }
}

// main() below starts the test with LANG=de_DE.UTF-8, as a German desktop starts the meter.
struct GermanDesktop : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_TRUE(InstallTranslation(*qApp, QLocale::system())); }
};

TEST_F(GermanDesktop, TheMenuSpeaksGerman) {
  ASSERT_EQ(QLocale::system().name(), "de_DE");
  QWidget owner;
  const QMenu* menu = BuildMeterMenu(&owner);
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  EXPECT_EQ(texts, (QStringList{"Optionen...", "Statistik...", "Online-Hilfe", "Über...", "Beenden"}));
}

template <typename Widget>
QString TextOf(const QWidget& dialog, const char* id) {
  const auto* widget = dialog.findChild<Widget*>(id);
  if (!widget) return "(no " + QString(id) + ")";
  if constexpr (std::is_same_v<Widget, QGroupBox>) {
    return widget->title();
  } else {
    return widget->text();
  }
}

TEST_F(GermanDesktop, TheDialogsSpeakGerman) {
  TempDir config;
  ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
  const std::unique_ptr<AutostartStore> autostart = MakeXdgAutostartStore();
  FakeAdapterTable adapters;
  COptionsDlg options(adapters, *autostart);
  options.show();
  EXPECT_EQ(options.windowTitle(), "Optionen");
  EXPECT_EQ(TextOf<QPushButton>(options, "IDCANCEL"), "Abbrechen");
  EXPECT_EQ(TextOf<QCheckBox>(options, "IDC_AUTOSTART"), "Autostart");
  EXPECT_EQ(TextOf<QGroupBox>(options, "IDC_STATIC"), "Netzwerkschnittstelle: ");
  EXPECT_EQ(TextOf<QCheckBox>(options, "IDC_REMEMBER_POSITION"), "Position merken");
  EXPECT_EQ(TextOf<QGroupBox>(options, "IDC_BILLING"), "Abrechnungsmonat und Datenlimit: ");
  EXPECT_EQ(TextOf<QGroupBox>(options, "IDC_UNITS"), "Einheiten: ");

  const DayTable days = {{"2024-03-05", 1536, 2000}};
  CStatsDlg statistics(days, UserSettings{});
  statistics.show();
  EXPECT_EQ(statistics.windowTitle(), "Statistik");
  EXPECT_EQ(TextOf<QRadioButton>(statistics, "IDC_DAYS"), "&Tage");
  EXPECT_EQ(TextOf<QRadioButton>(statistics, "IDC_MONTHS"), "&Monate");
  EXPECT_EQ(TextOf<QPushButton>(statistics, "IDC_EXPORT"), "&Exportieren...");
  const QAbstractItemModel& rows = *statistics.m_list->model();
  EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), "Empfangen");
  EXPECT_EQ(rows.index(1, 0).data().toString(), "Summe");
}

// The core's texts come in the same language: the meter's, the tooltip's,
// the notifications'.
TEST_F(GermanDesktop, TheMetersOwnTextsSpeakGerman) {
  meter::MeterState state;
  state.m_drawEnabled = 1;
  state.m_downloadScale = state.m_uploadScale = 1.0f;
  const std::optional<meter::MeterPicture> picture = meter::PictureOfMeter(state, 251, 94);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->texts.front().text.rfind("Max. Rate: ", 0), 0u) << picture->texts.front().text;
  meter::TrafficSummary traffic;
  traffic.todayDownloaded = 1536;
  traffic.limitBytes = 1073741824;
  EXPECT_EQ(meter::TrayToolTip(2, 0, traffic),
            "Flowtally\nEmpfang: 0 b/s\nSenden: 0 b/s\nHeute: 1.50 Kbytes empfangen, 0 bytes gesendet\n"
            "2 Datagramme verworfen\nDieser Monat: 0 bytes von 1.00 Gbytes");
  meter::LimitAlerts alerts;
  const std::optional<meter::LimitAlert> alert =
      alerts.Check({{2024, 3, 1}, {2024, 4, 1}}, 2147483648.0, 1073741824, 90, UnitBase::Binary);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->summary, "Datenlimit erreicht");
  EXPECT_EQ(alert->body, "Der Verkehr dieses Monats hat sein Limit erreicht: 2.00 Gbytes von 1.00 Gbytes seit 2024-03-01.");
}

// The files keep their forms: only what the dialogs show follows the locale.
TEST_F(GermanDesktop, TheStatisticsWriteDatesAndNumbersTheGermanWay) {
  const DayTable days = {{"2024-03-05", 1536, 2000}, {"2024-03-20", 0, 0}};
  CStatsDlg statistics(days, UserSettings{});
  statistics.show();
  const QAbstractItemModel& rows = *statistics.m_list->model();
  EXPECT_EQ(rows.index(0, 0).data().toString(), "05.03.2024");
  EXPECT_EQ(rows.index(0, 1).data().toString(), "1,50 Kbytes");
  statistics.OnMonths();
  EXPECT_EQ(rows.index(0, 0).data().toString(), "März 2024");
  UserSettings billing;
  billing.monthStartDay = 15;
  CStatsDlg periods(days, billing);
  periods.show();
  periods.OnMonths();
  EXPECT_EQ(periods.m_list->model()->index(0, 0).data().toString(), "15.02.2024 bis 14.03.2024");
}

}  // namespace

// As a German desktop session starts the program: LANG alone names the
// language, before QApplication reads the locale.
int main(int argc, char** argv) {
  setenv("LANG", "de_DE.UTF-8", 1);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(name);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
