/*
 * Holds what the documents share: the job, the banner, the seals, the footer lines and access to
 * the header record. Layout helpers add the elements and keep pointers to them; fillCommonValues
 * later uses those pointers to put the job's values into one generation's Fill.
 */
#include "SlipDocument.h"

#include "job/JobError.h"

namespace slipforge::documents {

namespace {

const QString HotlineCaption = QStringLiteral("澄川基金客户服务热线：");
const QString WebsiteCaption = QStringLiteral("公司网站：");

constexpr double BannerHeightMm = 16.93;

} // namespace

SlipDocument::SlipDocument(JobContext job) : job_(std::move(job)) {}

// Needs addBannerBand and addFooterLines to have run, since the pointers they set are dereferenced
// unchecked. A document without seals simply skips the loop. Each caption is set whole, so the
// fixed words are joined to the contact again here.
void SlipDocument::fillCommonValues(docframe::Fill& fill) const {
    fill.setCaption(*hotlineLabel_, HotlineCaption + job_.footer.hotline);
    fill.setCaption(*websiteLabel_, WebsiteCaption + job_.footer.website);
    fill.setImage(*banner_, job_.pictures.banner);
    for (const docframe::Picture* seal : seals_) fill.setImage(*seal, job_.pictures.seal);
}

void SlipDocument::addSeal(docframe::Band* band, const QString& name, double leftMm, double topMm) {
    constexpr double SealSideMm = 34.40;
    seals_.push_back(band->addPicture(name, {leftMm, topMm, SealSideMm, SealSideMm}, docframe::PictureFit::Stretch));
}

void SlipDocument::describe(const QString& title, const QString& issuer, const QString& kind) {
    setInfo({title, issuer, kind});
}

// Works on a copy, so one generation's customer never stays in the document's own title. An empty
// name leaves the title without a dash.
void SlipDocument::nameCustomer(docframe::Fill& fill, const QString& customer) const {
    docframe::DocumentInfo named = info();
    if (!customer.isEmpty()) named.title += QStringLiteral(" — ") + customer;
    fill.setInfo(std::move(named));
}

int SlipDocument::headerLine() const {
    return job::FindHeaderRecord(*job_.lines, JobContext::FirstRecordLine, job_.LastLine()).value_or(1);
}

std::vector<job::RecordField> SlipDocument::headerRecordFields() const {
    return job::SplitRecord(job_.lines->line(headerLine()), job_.delimiter, job_.quote);
}

docframe::Band* SlipDocument::addBannerBand(const QString& bandName) {
    docframe::Band* banner = addBand(docframe::BandKind::PageHeader, bandName, BannerHeightMm);
    banner_ = banner->addPicture(QStringLiteral("QRImage3"), {0.00, 0.00, 200.03, BannerHeightMm},
                                 docframe::PictureFit::CentreNatural);
    return banner;
}

// Call once per document: a second call would overwrite both pointers, and the first pair of
// labels would never receive their contacts.
void SlipDocument::addFooterLines(docframe::Band* pageFooter, double topMm) {
    const docframe::FontSpec footerFont{QStringLiteral("宋体"), 9, true};
    // The same lines close every page: a running footer, which readers pass over.
    hotlineLabel_ = pageFooter
                        ->addLabel(QStringLiteral("QRLabel19"), {26.19, topMm, 58.47, 3.97}, footerFont,
                                   docframe::Align::Left, docframe::Sizing::Auto, HotlineCaption)
                        .role(docframe::StructureRole::Artifact);
    websiteLabel_ = pageFooter
                        ->addLabel(QStringLiteral("QRLabel20"), {121.44, topMm, 52.65, 4.23}, footerFont,
                                   docframe::Align::Left, docframe::Sizing::Auto, WebsiteCaption)
                        .role(docframe::StructureRole::Artifact);
}

std::string formatHeaderDate(const job::RecordField& field, int headerLine, job::DateStyle style) {
    try {
        return job::FormatDate(field.value, style);
    } catch (const job::JobError& error) {
        throw job::JobError(error.message() + " (job line " + std::to_string(headerLine) + ", header record field " +
                            std::to_string(field.number) + ": the date, which must be written YYYYMMDD)");
    }
}

} // namespace slipforge::documents
