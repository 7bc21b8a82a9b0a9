#pragma once

#include "docframe/Report.h"
#include "job/DateStyle.h"
#include "job/DetailTable.h"
#include "job/JobLines.h"
#include "job/Record.h"
#include "job/WrappingBox.h"

#include <QString>

#include <string>
#include <vector>

namespace slipforge::documents {

// The company's contact details printed in every document's footer lines.
struct FooterContacts {
    QString hotline;   // printed after "澄川基金客户服务热线："
    QString website;   // printed after "公司网站："
};

// What every document offers job control: the members it sets before output,
// and the picture elements it loads. Each document lays out its bands in its
// constructor and does its fill-in in QuickRepBeforePrint.
class SlipDocument : public docframe::Report {
public:
    // Set by the fill-in's header record search; starts at job line 1.
    int HeaderLine = 1;
    std::string ParamLine1;                 // job line 3, unchanged (GBK)
    std::string ParamLine2;                 // job line 4, unchanged (GBK)
    const job::JobLines* JobLines = nullptr;
    char Delimiter = ',';
    char QuoteChar = '"';
    int FirstRecordLine = 5;
    int LastLine = 0;
    // The main form's wrapping box, shared by every use within one run.
    job::WrappingBox* WrappingBox = nullptr;

    // Sets the captions of the two footer lines.
    void setFooterContacts(const FooterContacts& contacts);

protected:
    // What the document is and who issues it, set once by its constructor.
    void describe(const QString& title, const QString& issuer, const QString& kind);
    // Names the customer in the document's information; called by the fill-in.
    void nameCustomer(const QString& customer);

    // Finds the header record (FindHeaderRecord from FirstRecordLine to
    // LastLine, updating HeaderLine) and splits job line HeaderLine.
    std::vector<job::RecordField> headerRecordFields();
    // The record source for building detail tables from the job lines.
    job::RecordSource recordSource() const;

    // Adds the banner page header band (QRImage3) with the given band name.
    docframe::Band* addBannerBand(const QString& bandName);
    // Adds the two footer lines QRLabel19 and QRLabel20 to a page footer band.
    void addFooterLines(docframe::Band* pageFooter, double topMm);

private:
    QString title_;
    docframe::Label* hotlineLabel_ = nullptr;
    docframe::Label* websiteLabel_ = nullptr;
};

// Formats the header record's date field (field 43, YYYYMMDD) of the record on
// job line `headerLine`. A failure keeps the conversion's own message and adds
// where the bad value stands.
std::string formatHeaderDate(const job::RecordField& field, int headerLine, job::DateStyle style);

} // namespace slipforge::documents
