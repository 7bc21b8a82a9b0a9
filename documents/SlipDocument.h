#pragma once

#include "JobContext.h"
#include "docframe/Report.h"
#include "job/DateStyle.h"
#include "job/Record.h"

#include <QString>

#include <string>
#include <vector>

namespace slipforge::documents {

// The header record's fields the documents print, by their number on the
// record. A field means the same in every document that prints it.
enum class HeaderField : int {
    RecipientName = 4,
    ContactAddress = 5,
    PostalCode = 6,
    CustomerName = 7,
    FundAccount = 10,
    AccountOpeningInstitution = 11,
    IdType = 13,
    IdNumber = 14,
    ContactPhone = 15,
    BankAccountHolder = 23,
    BankAccount = 24,
    FaxNumber = 29,
    FundAccounts = 42, // the customer's fund accounts, separated by blanks
    // YYYYMMDD: the print date of the confirmations and the statement, the date
    // a certificate certifies the balance at.
    DocumentDate = 43,
    LegalRepresentative = 44,
    BranchName = 45,  // the account-opening branch
    EnglishName = 46, // the investor's name in the certificates' English text
};

// Whether a split header record field is the given one.
constexpr bool isField(const job::RecordField& field, HeaderField which) { return field.number == int(which); }

// What every document offers job control: it is built from the job it prints,
// lays out its bands once in its constructor and gives each generation its
// values in QuickRepBeforePrint, a const function: a generation's values live
// in its Fill, never in the document.
class SlipDocument : public docframe::Report {
public:
    // The header record's job line: the first header record from the first
    // record line to the last line, or line 1 when the job has none.
    int headerLine() const;
    // The header record split into its fields.
    std::vector<job::RecordField> headerRecordFields() const;

protected:
    explicit SlipDocument(JobContext job);

    // What the document is and who issues it, set once by its constructor.
    void describe(const QString& title, const QString& issuer, const QString& kind);
    // Names the customer in the generation's document information; called by the fill-in.
    void nameCustomer(docframe::Fill& fill, const QString& customer) const;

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

private:
    const docframe::Picture* banner_ = nullptr;
    std::vector<const docframe::Picture*> seals_;
    const docframe::Label* hotlineLabel_ = nullptr;
    const docframe::Label* websiteLabel_ = nullptr;
};

// Formats the header record's date field (HeaderField::DocumentDate) of the
// record on job line `headerLine`. A failure keeps the conversion's own message
// and adds where the bad value stands.
std::string formatHeaderDate(const job::RecordField& field, int headerLine, job::DateStyle style);

} // namespace slipforge::documents
