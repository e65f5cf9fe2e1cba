#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QPaintDevice;
class QPrinter;
class QWidget;

namespace kurvix {

// Printing lives in the print module (libkurvix_printing.so), which brings Qt's
// print support and its printer back ends: loaded the first time the user
// prints, it costs nothing to a run that never does.
struct PrintJob {
    QString document;
    // Lets the user set the printer up; false when cancelled.
    std::function<bool(QPrinter& printer)> ask;
    // Paints the page on `device`, whose printable area is `printable` device
    // pixels; false when the device could not be started.
    std::function<bool(QPaintDevice& device, QSize printable)> paint;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// The module's entries: a high-resolution printer for the job, and the
// platform's print dialog over `parent`.
using RunPrintJob = PrintOutcome (*)(const PrintJob& job);
using AskPrinter = bool (*)(QWidget* parent, QPrinter& printer);
inline constexpr const char* PrintingModule = "libkurvix_printing.so";
inline constexpr const char* RunPrintJobEntry = "kurvix_run_print_job";
inline constexpr const char* AskPrinterEntry = "kurvix_ask_printer";

}  // namespace kurvix
