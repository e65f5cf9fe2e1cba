/*
 * Runs a print job: makes the printer, lets the job's ask callback set it up, then has its paint
 * callback draw the page. A second entry shows the platform's dialog. Both have C linkage, so they
 * can be looked up by their plain names.
 */
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/print/print_job.h"

// The module's entries (kurvix::RunPrintJob, kurvix::AskPrinter).
extern "C" __attribute__((visibility("default"))) kurvix::PrintOutcome kurvix_run_print_job(
    const kurvix::PrintJob& job);
extern "C" __attribute__((visibility("default"))) bool kurvix_ask_printer(QWidget* parent,
                                                                          QPrinter& printer);

extern "C" kurvix::PrintOutcome kurvix_run_print_job(const kurvix::PrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.document);
    if (!job.ask(printer)) {
        return kurvix::PrintOutcome::Cancelled;
    }
    // Read after ask, which may have changed the paper, orientation or resolution.
    const QSize printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    return job.paint(printer, printable) ? kurvix::PrintOutcome::Printed
                                         : kurvix::PrintOutcome::Failed;
}

extern "C" bool kurvix_ask_printer(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print picture"));
    return dialog.exec() == QDialog::Accepted;
}
