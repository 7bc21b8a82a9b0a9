#pragma once

#include "docframe/Report.h"
#include "JobContext.h"
#include "job/DateStyle.h"
#include "job/Record.h"

#include <QString>

#include <string>
#include <vector>

namespace slipforge::documents {

// What every document offers job control: it is built from the job it prints,
// lays out its bands once in its constructor and gives each generation its
// values in QuickRepBeforePrint, never changing the layout.
class SlipDocument : public docframe::Report {
public:
    // The header record's job line, found by the latest fill-in; starts at 1.
    int headerLine() const { return HeaderLine; }

protected:
    explicit SlipDocument(JobContext job);

    // What the document is and who issues it, set once by its constructor.
    void describe(const QString& title, const QString& issuer, const QString& kind);
    // Names the customer in the document's information; called by the fill-in.
    void nameCustomer(const QString& customer);

    // Finds the header record (FindHeaderRecord from the first record line to
    // the last line, updating HeaderLine) and splits job line HeaderLine.
    std::vector<job::RecordField> headerRecordFields();

    // Adds the banner page header band (QRImage3) with the given band name.
    docframe::Band* addBannerBand(const QString& bandName);
    // Adds the two footer lines QRLabel19 and QRLabel20 to a page footer band,
    // as artifacts.
    void addFooterLines(docframe::Band* pageFooter, double topMm);
    // Adds a picture of the company's seal, 34.40 mm square, stretched.
    void addSeal(docframe::Band* band, const QString& name, double leftMm, double topMm);
    // The values every fill-in gives: the footer contacts, the banner and the seals.
    void fillCommonValues(docframe::Fill& fill) const;

    const JobContext job_;
    int HeaderLine = 1;

private:
    QString title_;
    const docframe::Picture* banner_ = nullptr;
    std::vector<const docframe::Picture*> seals_;
    const docframe::Label* hotlineLabel_ = nullptr;
    const docframe::Label* websiteLabel_ = nullptr;
};

// Formats the header record's date field (field 43, YYYYMMDD) of the record on
// job line `headerLine`. A failure keeps the conversion's own message and adds
// where the bad value stands.
std::string formatHeaderDate(const job::RecordField& field, int headerLine, job::DateStyle style);

} // namespace slipforge::documents
