// Times the archive exports on full-size archives: the grid filled from 50,000 guest cards and
// 100,000 bookings (one pass, the shown fields kept), the screen shown with it, and the
// spreadsheet file written into the program's folder.
#include "ArchiveGen.h"

#include "base/ProgramFolder.h"
#include "bookings/BookingOutput.h"
#include "bookings/ExpVisite.h"
#include "guests/ExpClienti.h"
#include "guests/GuestOutput.h"
#include "output/Export.h"
#include "output/RecordGrid.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Also passed to Clock::setFixed, so the screens see the same today the bookings were generated
// around.
const QDate kToday(2026, 12, 9);

// Each iteration builds a new model and loads the whole archive, so the time covers the full pass.
// The rows counter shows how many records it kept.
void BM_FillGrid(benchmark::State &state, QList<RecordGridModel::Column> columns, QString (*path)(), int size)
{
    for (auto _ : state) {
        RecordGridModel m(columns);
        m.load(path(), size);
        state.counters["rows"] = double(m.rowCount());
    }
}

// What the operator waits for between the button and a usable grid.
template <class Screen> void BM_ShowScreen(benchmark::State &state)
{
    // repaint forces the grid to paint before the iteration ends, and close tears the screen down
    // so the next iteration starts from nothing.
    for (auto _ : state) {
        Screen s;
        s.show();
        s.repaint();
        state.counters["rows"] = double(s.grdRecords->model()->rowCount());
        s.close();
    }
}

void BM_WriteFile(benchmark::State &state, QList<RecordGridModel::Column> columns, QString (*path)(), int size,
                  QString file, QString sheet)
{
    // Loaded once, outside the timed loop, so only Export::save and building the sheet are
    // measured.
    RecordGridModel m(columns);
    m.load(path(), size);
    const QString out = ProgramFolder::file(file);
    for (auto _ : state) {
        // Any outcome other than Written marks the benchmark as failed instead of timing a partial
        // file.
        if (Export::save(out, m.sheet(file, sheet)) != Export::Saved::Written)
            state.SkipWithError("export failed");
    }
    // The size of the file left by the last iteration, in millions of bytes.
    state.counters["MB"] = double(QFileInfo(out).size()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, so the screens run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setForTests(dir.path());
    Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
    if (!ArchiveGen::writeFile(registroPath(), ArchiveGen::bookings(kToday))
        || !ArchiveGen::writeFile(clientiPath(), ArchiveGen::guests()))
        return 1;
    // Reports in milliseconds and runs each benchmark for at least one second.
    auto ms = [](benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond)->MinTime(1.0); };
    ms(benchmark::RegisterBenchmark("Export/guests_fill_grid", BM_FillGrid, GuestOutput::columns(), &clientiPath,
                                    TCliente::Size));
    ms(benchmark::RegisterBenchmark("Export/guests_screen_shown", BM_ShowScreen<TfrmExpClienti>));
    ms(benchmark::RegisterBenchmark("Export/guests_write_xls", BM_WriteFile, GuestOutput::columns(), &clientiPath,
                                    TCliente::Size, GuestOutput::fileName(), GuestOutput::worksheet()));
    ms(benchmark::RegisterBenchmark("Export/bookings_fill_grid", BM_FillGrid, BookingOutput::columns(), &registroPath,
                                    TVisita::Size));
    ms(benchmark::RegisterBenchmark("Export/bookings_screen_shown", BM_ShowScreen<TfrmExpVisite>));
    ms(benchmark::RegisterBenchmark("Export/bookings_write_xls", BM_WriteFile, BookingOutput::columns(), &registroPath,
                                    TVisita::Size, BookingOutput::fileName(), BookingOutput::worksheet()));
    // Registration comes first; Initialize then reads the benchmark flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clears the test folder before dir is removed at the end of main.
    ProgramFolder::setForTests(QString());
    return 0;
}
