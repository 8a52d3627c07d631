// SPDX-License-Identifier: GPL-3.0-or-later
// How long every click takes, through the window model as a click runs it, on the demo drive
// and on the largest data the formats allow; beside each, the floor: the same file opens,
// single-byte positioned reads and writes, at the same places of the same files, in a bare
// loop.

#include "bench_session.h"
#include "floor.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

namespace kavrell::bench {
namespace {

using Step = std::function<void(Session&)>;

// One click to measure: what comes before it, the click, and what undoes it between runs.
// An undo that only closes a file or sets a box is timed with the click (the floor's open
// includes its close); an undo that is a click of its own is left out of the time.
struct ClickCase {
    std::string name;
    Step prepare;
    Step click;
    Step undo = [](Session&) {};
    bool onMaximal = true;
    bool undoIsAClick = false;
};

// A list of the full editor with units in it on both drives: Germany, Tank.
void showGermanTanks(Session& s) {
    s.click(controls::fullEditorButton);
    s.click(controls::readFilesButton);
    s.clickOption("Upan", 4);
    s.clickOption("Uopc", 1);
}

std::vector<ClickCase> clickCases() {
    const auto open = [](Session& s) { s.click("openfile"); };
    const auto openBoth = [](Session& s) {
        s.click("openfile");
        s.click("Openkavr");
    };
    return {
        {"Open File", [](Session&) {}, open, [](Session& s) { s.click("Closefile"); }},
        {"Read", open, [](Session& s) { s.click("Readfile"); }},
        {"Save", open, [](Session& s) { s.click("SAVEUN"); }},
        {"Create", open, [](Session& s) { s.click("CREATEUN"); },
         [](Session& s) { s.program.window.setText({"MAXUN"}, "400"); }, false},
        {"Replace",
         [](Session& s) {
             s.click("openfile");
             s.type("COUNTER1", "5");
             s.type("REPnr", "9");
         },
         [](Session& s) { s.click("REPUN"); }, [](Session& s) { s.type("COUNTER1", "5"); }},
        {"Next Unit", open, [](Session& s) { s.click("nextun"); },
         [](Session& s) { s.type("COUNTER1", "1"); }},
        {"List Equipment Units", open,
         [](Session& s) { s.click(controls::listEquipmentUnitsButton); }},
        {"Unit selection",
         [](Session& s) {
             s.click("openfile");
             s.click(controls::listEquipmentUnitsButton);
         },
         [](Session& s) { s.clickItem("ULISTER", 200); }},
        {"Read Files", [](Session& s) { s.click(controls::fullEditorButton); },
         [](Session& s) { s.click(controls::readFilesButton); }},
        {"Refresh", showGermanTanks, [](Session& s) { s.click("UNrefresh"); }},
        {"Remove a unit", showGermanTanks, [](Session& s) { s.clickItem("UNITkavr", 0); },
         [](Session& s) { s.clickItem("UNITlist", 99); }, true, true},
        {"Add a unit",
         [](Session& s) {
             showGermanTanks(s);
             s.clickItem("UNITkavr", 0);
         },
         [](Session& s) { s.clickItem("UNITlist", 99); },
         [](Session& s) { s.clickItem("UNITkavr", s.program.window.itemCount({"UNITkavr"}) - 1); }},
        {"Save Changes",
         [](Session& s) {
             s.click(controls::fullEditorButton);
             s.click(controls::readFilesButton);
         },
         [](Session& s) { s.click(controls::saveChangesButton); }},
        {"Open EXE file", [](Session&) {}, [](Session& s) { s.click("Openkavr"); },
         [](Session& s) { s.click("Openkavr"); }},
        {"List Units in Game", openBoth,
         [](Session& s) { s.click(controls::listUnitsInGameButton); }},
        {"Slot write",
         [openBoth](Session& s) {
             openBoth(s);
             s.click(controls::listUnitsInGameButton);
             s.type("COUNTER1", "7");
         },
         [](Session& s) { s.clickItem("GMLIST", 5); }},
    };
}

void measureClick(benchmark::State& state, const ClickCase& c, const Drive& drive, bool withView) {
    Session session(drive, withView);
    c.prepare(session);
    // Timed by hand, so that an undo left out of the time costs no timer calls inside it.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        c.click(session);
        if (!c.undoIsAClick)
            c.undo(session);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (c.undoIsAClick)
            c.undo(session);
    }
}

// Runs a step with the channels' file access traced.
std::vector<Access> traced(Session& session, const Step& step) {
    std::vector<Access> trace;
    session.program.channels.traceInto(&trace);
    step(session);
    session.program.channels.traceInto(nullptr);
    return trace;
}

// Runs the click once with its file access traced, then replays the trace in a bare loop,
// timed as the click is: an undo that is a click of its own is replayed too, untimed, so that
// the floor runs under the same conditions as the click.
void measureFloor(benchmark::State& state, const ClickCase& c, const Drive& drive) {
    Session session(drive, false);
    c.prepare(session);
    const std::map<int, std::string> beforeClick = session.program.channels.openFiles();
    std::vector<Access> clickTrace = traced(session, c.click);
    const std::map<int, std::string> beforeUndo = session.program.channels.openFiles();
    std::vector<Access> undoTrace =
        c.undoIsAClick ? traced(session, c.undo) : std::vector<Access>{};
    Floor floor(std::move(clickTrace), beforeClick);
    Floor undo(std::move(undoTrace), beforeUndo);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        floor.run();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        undo.run();
    }
    state.counters["opens"] = static_cast<double>(floor.count(Access::Kind::Open));
    state.counters["reads"] = static_cast<double>(floor.count(Access::Kind::Read));
    state.counters["writes"] = static_cast<double>(floor.count(Access::Kind::Write));
}

void measureStart(benchmark::State& state) {
    for (auto _ : state) {
        SilentReporter reporter;
        Program program(reporter);
        MainWindow view(program.window, program.dispatcher);
        view.show();
        QApplication::processEvents();
    }
}

void registerAll() {
    benchmark::RegisterBenchmark("Start to a shown window", measureStart)
        ->Unit(benchmark::kMillisecond);
    for (const Drive* drive : {&demoDrive(), &maximalDrive()}) {
        for (const ClickCase& c : clickCases()) {
            if (drive == &maximalDrive() && !c.onMaximal)
                continue;
            const std::string name = c.name + "/" + drive->name;
            benchmark::RegisterBenchmark((name + "/model").c_str(), measureClick, c, *drive, false)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->MinTime(0.2);
            benchmark::RegisterBenchmark((name + "/view").c_str(), measureClick, c, *drive, true)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->MinTime(0.2);
            benchmark::RegisterBenchmark((name + "/floor").c_str(), measureFloor, c, *drive)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->MinTime(0.2);
        }
    }
}

// Keeps every result and prints the table of the README at the end.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            milliseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::cout << "\n| click | data | model (ms) | with view (ms) | floor (ms) | ratio |\n"
                  << "|---|---|---:|---:|---:|---:|\n";
        for (const Drive* drive : {&demoDrive(), &maximalDrive()})
            for (const ClickCase& c : clickCases())
                printRow(c.name, drive->name);
        std::cout << "\nStart to a shown window: " << milliseconds_["Start to a shown window"]
                  << " ms\n";
    }

  private:
    void printRow(const std::string& click, const std::string& data) {
        const std::string name = click + "/" + data + "/";
        if (!milliseconds_.count(name + "model"))
            return;
        const double model = milliseconds_[name + "model"];
        const double floor = milliseconds_[name + "floor"];
        std::printf("| %s | %s | %.3f | %.3f | %.3f | %.2f |\n", click.c_str(), data.c_str(), model,
                    milliseconds_[name + "view"], floor, floor > 0 ? model / floor : 0.0);
    }

    std::map<std::string, double> milliseconds_;
};

} // namespace
} // namespace kavrell::bench

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    kavrell::bench::registerAll();
    kavrell::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
