#pragma once

#include "CupsConnection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace slipforge::printing {

// A print queue of the scheduler as the operator needs to know it.
struct PrintDestination {
    QString name;
    QString description; // printer-info, may be empty
    bool acceptingJobs = true;
    bool paused = false;      // printer-state stopped: jobs wait in the queue
    QString stateMessage;     // printer-state-message, may be empty
    QStringList stateReasons; // printer-state-reasons but "none" and "paused": media-empty, toner-low, offline...
    bool isDefault = false;
};

// The printer's own words about its state: its message, then the reasons it
// reports; empty when it says nothing.
QString printerReason(const PrintDestination& destination);

// Looks destinations up on a connection. Every lookup checks the scheduler's
// answer: no answer in time throws PrintServiceUnavailable; a cancel or stop
// signal while waiting throws from `checkpoint`.
class PrintDestinations {
public:
    PrintDestinations(CupsConnection& connection, std::function<void()> checkpoint = {});

    // Every queue, default first then by name.
    std::vector<PrintDestination> all();
    // The user's default (lpoptions), else the scheduler's. Throws docframe::EngineError
    // when there is no printer at all, or printers but no default.
    PrintDestination defaultDestination();
    // The queue of that name; throws docframe::EngineError when it is gone.
    PrintDestination named(const QString& name);

private:
    // The scheduler's list of queues leaves out printer-state-message, the
    // administrator's own words (cupsdisable -r); asked for each queue.
    void askStateMessage(PrintDestination& destination);
    // Throws when a lookup that found nothing failed for want of an answer.
    void checkAnswered();

    CupsConnection& connection_;
    std::function<void()> checkpoint_;
};

} // namespace slipforge::printing
