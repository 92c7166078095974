// vantor: the host application. Loads the statistics plugin, embeds its main page beside a
// simulated chat service and, headless, replays a scenario and prints what happened.

#include "chatview.h"
#include "hostwindow.h"
#include "pluginhost.h"
#include "scenarioplayer.h"
#include "serverfigures.h"
#include "worldtally.h"

#include <hostlog.h>
#include <hostsettings.h>
#include <vnsimulator.h>
#include <zuduvivo.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
// Time given to the plugin's last requests after the scenario and after StopWork.
constexpr int kSettleMs = 3000;

// Writes UTF-8 and flushes each line, so output piped to a file or another process appears as it
// happens rather than when a buffer fills.
void Print(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// Headless when --headless is given, or when none of the three display variables is set. Setting
// QT_QPA_PLATFORM alone counts as having a display, so QT_QPA_PLATFORM=offscreen without the flag
// takes the windowed path.
bool WantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--headless") == 0)
            return true;
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The statistics server's figures for today beside what the world saw happen, per group the
// server monitors for the logged-in account.
void PrintServerFigures(const CWorldTally& tally)
{
    ZUdUvivo* host = ZUdUvivo::Instance();
    CServerFigures figures;
    QString error;
    // On failure the error replaces the comparison, and nothing else is printed for the server.
    if (!figures.Fetch(host->LoginUserID(), QDate::currentDate(), 10000, &error)) {
        Print(QStringLiteral("== statistics server: %1").arg(error));
        return;
    }
    Print(QStringLiteral("== statistics server, today: server figure (what happened in this run)"));
    int differing = 0;
    const QList<QString> rooms = figures.RoomIds();
    for (const QString& room : rooms) {
        const CServerFigures::Room server = figures.Of(room);
        const CWorldTally::Room world = tally.Of(room);
        const int members = host->GetRoomMemberCount(room);
        // A group agrees only when all five figures match: the member count against the world's
        // current count, and joins, leaves, speaker count and messages against the run's tally.
        const bool agree = server.members == members && server.joins == world.joins
                           && server.leaves == world.leaves && server.speakers == world.speakers.size()
                           && server.messages == world.messages;
        differing += agree ? 0 : 1;
        Print(QStringLiteral("%1 %2").arg(room, host->NickName(room, QString())));
        Print(QStringLiteral("    members %1 (%2), joins %3 (%4), leaves %5 (%6), speakers %7 (%8), messages %9 (%10): %11")
                  .arg(server.members).arg(members)
                  .arg(server.joins).arg(world.joins)
                  .arg(server.leaves).arg(world.leaves)
                  .arg(server.speakers).arg(world.speakers.size())
                  .arg(server.messages).arg(world.messages)
                  .arg(agree ? QStringLiteral("agree") : QStringLiteral("DIFFER")));
    }
    // Three outcomes are possible: no monitored groups, all agree, or a count such as "2 of 5
    // monitored groups differ".
    if (rooms.isEmpty())
        Print(QStringLiteral("    (no monitored groups)"));
    else
        Print(differing == 0 ? QStringLiteral("all %1 monitored groups agree with what happened").arg(rooms.size())
                             : QStringLiteral("%1 of %2 monitored groups differ").arg(differing).arg(rooms.size()));
}

// messagesBefore is the Info log size taken before the scenario, so the printed info count covers
// only this run's lines.
void PrintSummary(int messagesBefore)
{
    Print(QStringLiteral("== summary"));
    ZUdUvivo* host = ZUdUvivo::Instance();
    const QString self = host->LoginUserID();
    const QStringList rooms = host->GetAllRoomIdList();
    for (const QString& room : rooms) {
        QStringList posted;
        const QList<CVnWorld::PostedMsg> messages = CVnSimulator::World().Messages(room);
        for (const CVnWorld::PostedMsg& m : messages) {
            // The plugin's posts are recognised as messages whose sender is the logged-in account.
            if (m.sender == self)
                posted.append(m.text);
        }
        Print(QStringLiteral("%1 %2: %3 members, %4 messages seen, %5 posted by the plugin")
                  .arg(room, host->NickName(room, QString()))
                  .arg(host->GetRoomMemberCount(room))
                  .arg(messages.size())
                  .arg(posted.size()));
        for (const QString& text : qAsConst(posted))
            Print(QStringLiteral("    posted: %1").arg(text));
    }
    const QStringList errors = CHostLog::Texts(CHostLog::Error);
    Print(QStringLiteral("host log: %1 info lines, %2 errors")
              .arg(CHostLog::Texts(CHostLog::Info).size() - messagesBefore)
              .arg(errors.size()));
    for (const QString& e : errors)
        Print(QStringLiteral("    error: %1").arg(e));
}
}

// QApplication takes "--style" for its widget style and removes it from the arguments, so the
// plugin's style-sheet name is taken out before it sees them.
QString TakeStyleSheetName(int& argc, char** argv)
{
    // Compacts argv in place: kept arguments move down to index out, and argc shrinks to match.
    // For example, {prog, --style, dark, --headless} becomes {prog, --headless} with argc 2 and
    // name "dark". A trailing --style with no value is kept, and when the option appears twice the
    // last one wins.
    QString name;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--style") == 0 && i + 1 < argc) {
            name = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (qstrncmp(argv[i], "--style=", 8) == 0) {
            name = QString::fromLocal8Bit(argv[i] + 8);
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    return name;
}

int main(int argc, char** argv)
{
    const QString styleSheetName = TakeStyleSheetName(argc, argv);
    // Decided from the raw arguments before QApplication exists, because the platform must be
    // chosen through QT_QPA_PLATFORM before the application object is built.
    const bool headless = WantsHeadless(argc, argv);
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt requires this attribute to be set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vantor host with the simulated chat service"));
    parser.addHelpOption();
    const QCommandLineOption homeOpt(QStringLiteral("home"), QStringLiteral("Data directory."), QStringLiteral("DIR"));
    const QCommandLineOption pluginsOpt(QStringLiteral("plugins"), QStringLiteral("Plugin directory."), QStringLiteral("DIR"));
    const QCommandLineOption worldOpt(QStringLiteral("world"), QStringLiteral("World file (JSON)."), QStringLiteral("FILE"));
    const QCommandLineOption scenarioOpt(QStringLiteral("scenario"), QStringLiteral("Scenario (JSON Lines)."), QStringLiteral("FILE"));
    const QCommandLineOption headlessOpt(QStringLiteral("headless"), QStringLiteral("Run without a display."));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Write a PNG of the window."), QStringLiteral("FILE"));
    const QCommandLineOption tabOpt(QStringLiteral("tab"), QStringLiteral("Tab to show."), QStringLiteral("INDEX"));
    const QCommandLineOption pageOpt(QStringLiteral("page"),
                                     QStringLiteral("Group-statistics page to show once the settings are in: summary, daily, members[=GROUP]."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption shotDelayOpt(QStringLiteral("screenshot-delay"),
                                          QStringLiteral("Seconds before the screenshot (default 1.5); with --tab the tab "
                                                         "is opened again one second before it, so it shows fresh figures."),
                                          QStringLiteral("SECONDS"));
    const QCommandLineOption quitOpt(QStringLiteral("quit-after"), QStringLiteral("Quit after SECONDS."), QStringLiteral("SECONDS"));
    // Since --style was already stripped from argv, this option effectively yields its default
    // "style", which is used only when TakeStyleSheetName found no name.
    const QCommandLineOption styleOpt(QStringLiteral("style"), QStringLiteral("Plugin style sheet name."), QStringLiteral("NAME"), QStringLiteral("style"));
    const QCommandLineOption sizeOpt(QStringLiteral("size"), QStringLiteral("Window size (default 1440x800)."),
                                     QStringLiteral("WIDTHxHEIGHT"));
    parser.addOptions({homeOpt, pluginsOpt, worldOpt, scenarioOpt, headlessOpt, shotOpt, shotDelayOpt, tabOpt, pageOpt, quitOpt,
                       styleOpt, sizeOpt});
    // Handles --help and reports unknown options, ending the process in those cases.
    parser.process(app);

    if (parser.isSet(homeOpt))
        CHostSettings::SetDataDir(parser.value(homeOpt));
    // The data directory is created before the default world path and the application properties
    // are derived from it.
    QDir().mkpath(CHostSettings::DataDir());
    CHostSettings::ApplyApplicationProperties(&app);

    QString error;
    // Without --world, world.json in the data directory is used; a load failure exits with code 2,
    // the code every setup failure below also returns.
    const QString worldPath = parser.isSet(worldOpt) ? parser.value(worldOpt) : CHostSettings::DataDir() + QStringLiteral("/world.json");
    if (!CVnSimulator::LoadWorldFile(worldPath, &error)) {
        Print(QStringLiteral("vantor: %1").arg(error));
        return 2;
    }
    Print(QStringLiteral("vantor: logged in as %1 with %2 groups (data in %3)")
              .arg(ZUdUvivo::Instance()->LoginUserID())
              .arg(ZUdUvivo::Instance()->GetAllRoomIdList().size())
              .arg(CHostSettings::DataDir()));

    CPluginHost plugins;
    QString pluginDir = parser.value(pluginsOpt);
    // An empty or missing --plugins value falls back to the compiled-in default directory.
    if (pluginDir.isEmpty())
        pluginDir = QStringLiteral(ZSTAT_DEFAULT_PLUGIN_DIR);
    QList<CPluginHost::Plugin> found = plugins.Discover(pluginDir);
    if (found.isEmpty()) {
        Print(QStringLiteral("vantor: no main-page plugin in %1").arg(pluginDir));
        return 2;
    }
    // Only the first plugin in file-name order is loaded, since Discover lists files by name.
    CPluginHost::Plugin plugin = found.first();
    if (!plugins.Load(plugin, &error)) {
        Print(QStringLiteral("vantor: %1").arg(error));
        return 2;
    }
    Print(QStringLiteral("vantor: loaded %1 %2 (%3)")
              .arg(plugin.metaData.value(QStringLiteral("plugin_name")).toString(),
                   plugin.metaData.value(QStringLiteral("version")).toString(), plugin.className));

    int exitCode = 0;
    {
        // The window lives in this block so it is destroyed, unregistering its handler and
        // detaching the page, before UnloadAll releases the plugin.
        CHostWindow window(plugin);
        // A name taken from the raw --style argument wins over the parser's default.
        window.Start(styleSheetName.isEmpty() ? parser.value(styleOpt) : styleSheetName);
        if (parser.isSet(sizeOpt)) {
            const QStringList size = parser.value(sizeOpt).split(QLatin1Char('x'));
            // Both parts must be positive integers: "1280x720" resizes the window, while "1280" or
            // "0x720" only prints a notice and keeps 1440x800.
            if (size.size() == 2 && size.at(0).toInt() > 0 && size.at(1).toInt() > 0)
                window.resize(size.at(0).toInt(), size.at(1).toInt());
            else
                Print(QStringLiteral("vantor: --size takes WIDTHxHEIGHT, not %1").arg(parser.value(sizeOpt)));
        }
        window.show();
        // The tab is selected after show(), once the page is laid out in a visible window.
        if (parser.isSet(tabOpt) && !window.SelectTab(parser.value(tabOpt).toInt()))
            Print(QStringLiteral("vantor: no tab %1").arg(parser.value(tabOpt)));

        CScenarioPlayer player;
        CWorldTally tally;
        if (headless) {
            // What the plugin posts into the groups, as it happens: one line each.
            const QString self = ZUdUvivo::Instance()->LoginUserID();
            // The window is the connection's context, so these lines stop once the window is
            // destroyed; only posts sent by the logged-in account are printed.
            QObject::connect(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnRoomMsgPosted, &window,
                             [self](const QString& room, const QString& sender, const QString& text) {
                                 if (sender != self)
                                     return;
                                 QString line = text;
                                 // Newlines become " | " so each post stays on one output line.
                                 line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
                                 Print(QStringLiteral("posted %1: %2").arg(room, line));
                             });
        }
        // The Info log size before the run, later passed to PrintSummary so its count covers only
        // this run.
        const int infoBefore = CHostLog::Texts(CHostLog::Info).size();
        if (parser.isSet(scenarioOpt)) {
            // A bad scenario file stops the plugin, unloads it and exits with code 2.
            if (!player.Load(parser.value(scenarioOpt), &error)) {
                Print(QStringLiteral("vantor: %1").arg(error));
                window.Stop();
                plugins.UnloadAll();
                return 2;
            }
            // Each applied event is printed indented. The replay starts after kSettleMs at speed 4
            // headless and 1 with a window, so a headless run plays events four times faster.
            QObject::connect(&player, &CScenarioPlayer::sgnEventApplied, [](const QString& d) { Print(QStringLiteral("  ") + d); });
            // Let the plugin synchronise its settings before anything happens.
            QTimer::singleShot(kSettleMs, &player, [&player, headless]() { player.Start(headless ? 4.0 : 1.0); });
        }

        // A page is chosen once the settings and the monitored groups have arrived; its figures
        // need a moment more before a screenshot shows them.
        const bool withPage = parser.isSet(pageOpt);
        // Runs once after kSettleMs; if the page cannot be shown, the failure is printed and the
        // run goes on.
        if (withPage) {
            const QString page = parser.value(pageOpt);
            QTimer::singleShot(kSettleMs, &window, [&window, page]() {
                if (!window.ShowActivityPage(page))
                    Print(QStringLiteral("vantor: cannot show page %1").arg(page));
            });
        }
        // With a scenario the page is refreshed once it has been played, so that the shot shows
        // what happened.
        const bool shotAfterScenario = withPage && parser.isSet(scenarioOpt) && !parser.isSet(shotDelayOpt);
        // Does nothing without --screenshot; grab() renders the window into an image, which is
        // then written to the given path.
        auto takeShot = [&window, &parser, &shotOpt]() {
            if (!parser.isSet(shotOpt))
                return;
            const QString shot = parser.value(shotOpt);
            const bool ok = window.grab().save(shot);
            Print(ok ? QStringLiteral("vantor: screenshot %1").arg(shot)
                     : QStringLiteral("vantor: cannot write %1").arg(shot));
        };
        // A shot not tied to the scenario is taken after 1.5 s, or after kSettleMs + 1.5 s = 4.5 s
        // when a page is chosen, so the page has been up 1.5 s before the grab; --screenshot-delay
        // replaces either delay.
        if (parser.isSet(shotOpt) && !shotAfterScenario) {
            int delayMs = withPage ? kSettleMs + 1500 : 1500;
            if (parser.isSet(shotDelayOpt)) {
                delayMs = int(parser.value(shotDelayOpt).toDouble() * 1000);
                // The tab is opened again just before, so that it shows fresh figures.
                if (parser.isSet(tabOpt)) {
                    const int tab = parser.value(tabOpt).toInt();
                    // With --screenshot-delay 1.5 and --tab, the tab is selected again at 500 ms
                    // and the shot taken at 1500 ms; delays under one second select it at once
                    // because of qMax.
                    QTimer::singleShot(qMax(0, delayMs - 1000), &window, [&window, tab]() { window.SelectTab(tab); });
                }
            }
            QTimer::singleShot(delayMs, &window, takeShot);
        }

        // Stops the plugin, then waits kSettleMs for its last requests before printing the summary
        // and the server comparison and quitting; only this path prints them.
        auto finish = [&window, &tally, infoBefore]() {
            window.Stop();
            QTimer::singleShot(kSettleMs, qApp, [&tally, infoBefore]() {
                PrintSummary(infoBefore);
                PrintServerFigures(tally);
                qApp->quit();
            });
        };
        // --quit-after takes precedence over every other ending, e.g. 2.5 gives 2500 ms. Headless
        // without it, a run ends kSettleMs after the scenario finishes, or with no scenario after
        // 5 s, or 6 s with --page.
        if (parser.isSet(quitOpt)) {
            QTimer::singleShot(int(parser.value(quitOpt).toDouble() * 1000), &window, finish);
        } else if (headless) {
            // The sequence after the last event: wait 3 s, click refresh, wait 3 s, take the shot,
            // then finish, which waits another 3 s before printing.
            if (shotAfterScenario) {
                QObject::connect(&player, &CScenarioPlayer::sgnFinished, &window, [&window, takeShot, finish]() {
                    QTimer::singleShot(kSettleMs, &window, [&window, takeShot, finish]() {
                        if (!window.RefreshActivityPage())
                            Print(QStringLiteral("vantor: no refresh button in view"));
                        QTimer::singleShot(kSettleMs, &window, [takeShot, finish]() {
                            takeShot();
                            finish();
                        });
                    });
                });
            } else if (parser.isSet(scenarioOpt))
                QObject::connect(&player, &CScenarioPlayer::sgnFinished, &window, [finish]() { QTimer::singleShot(kSettleMs, finish); });
            else
                QTimer::singleShot(kSettleMs + (withPage ? 3000 : 2000), &window, finish);
        } else {
            // With a window, the run ends when the last window closes, and the plugin's work is
            // stopped at that point.
            QObject::connect(&app, &QApplication::lastWindowClosed, &window, [&window]() { window.Stop(); });
        }
        exitCode = app.exec();
        // Covers the paths that quit without stopping; a second call returns at once.
        window.Stop();
    }
    // Plugins are unloaded only after the window is gone, so the page has already been detached
    // from it.
    plugins.UnloadAll();
    return exitCode;
}
