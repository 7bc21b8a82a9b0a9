#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

namespace slipforge::app {

// A failure's message as the operator reads it: each line (a printing
// failure has two, the clerk's sentence and the administrator's detail) with
// a full stop appended when its last character's code is above that of ".".
QString failureText(const QString& message);

// The failure box: titled with the application's title, error icon, one OK;
// a sentence in the clerk's language on what happened and what to do, and
// below it the failure's text as the system words it.
std::unique_ptr<QMessageBox> makeFailureBox(const QString& text);

// Whether the running platform can show a window to a person (the offscreen
// and minimal platforms cannot: a modal box there would wait for ever).
bool platformShowsWindows();

// Whether the failure still needs its box, or the clerk saw it already (in
// the preview, where the print failed).
enum class FailureBox { Show, AlreadyShown };

// Reports a failed job: the text on standard error, and the failure box,
// waiting for the operator, when it is wanted and the platform can show windows.
void reportFailure(const QString& message, FailureBox box = FailureBox::Show);

} // namespace slipforge::app
