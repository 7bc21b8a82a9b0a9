#pragma once

#include <QString>

namespace slipforge::jobrun {

// What the print service (the CUPS scheduler that CUPS_SERVER or the client
// configuration names) says about printing for the current user.
struct PrintServiceStatus {
    QString server; // host name or socket path asked
    bool reachable = false;
    QString failure;        // what went wrong in an answer, when it came
    int printerCount = 0;   // queues the service has
    QString defaultPrinter; // the user's default queue; empty: none
    bool acceptingJobs = false;
    bool stopped = false; // the queue holds its jobs instead of printing
    QString stateMessage; // the queue's own words about its state
};

} // namespace slipforge::jobrun
