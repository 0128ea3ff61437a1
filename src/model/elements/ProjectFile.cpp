#include "model/elements/ProjectFile.h"

#include "defaults/Defaults.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <cmath>

namespace quillon {
namespace {

constexpr int kCurrentXmlVersion = 4;

bool EndsWithX(const std::string& text) {
    return !text.empty() && text.back() == 'X';
}

void DropX(TElemMonth& month) {
    std::string caption = month.CaptionProperty().Text();
    if (EndsWithX(caption))
        month.CaptionProperty().SetValueAsString(caption.substr(0, caption.size() - 1), {});
}

// Moves a month of the old April-based numbering into the calendar year it falls in.
void MoveMonth(TElemProject& project, TElemMonth& month) {
    month.CaptionProperty().SetValueAsString(std::to_string(month.MonthCode() - 8), {});
    // The start is worked out while the month is still in its old year, with its new code.
    int calendarYear = DecodeDateTime(month.StartDate()).year;
    if (calendarYear >= 2018)
        month.CaptionProperty().SetValueAsString(month.CaptionProperty().Text() + "X", {});
    int target = calendarYear + 1;
    TElemYear* targetYear = nullptr;
    for (int i = 0; i < project.ChildCount() && !targetYear; ++i) {
        TElemYear* y = project.Year(i);
        if (y && static_cast<int>(std::trunc(y->YearValue())) == target)
            targetYear = y;
    }
    if (!targetYear) {
        targetYear = TElement::CreateIn<TElemYear>(project, DefaultsMode::None);
        targetYear->CaptionProperty().SetValueAsString(std::to_string(target), {});
    }
    month.MoveTo(*targetYear);
}

std::vector<TElemMonth*> MonthsOf(const TElemYear& year) {
    std::vector<TElemMonth*> months;
    for (int i = 0; i < year.ChildCount(); ++i)
        if (TElemMonth* m = year.Month(i))
            months.push_back(m);
    return months;
}

} // namespace

void UpgradeCalendarMonths(TElemProject& project) {
    int yearCount = project.ChildCount();
    for (int i = 0; i < yearCount; ++i) {
        TElemYear* year = project.Year(i);
        if (!year)
            continue;
        int code = year->YearCode();
        if (code < 20180)
            continue;
        for (TElemMonth* month : MonthsOf(*year)) {
            if (code == 20180) {
                if (month->MonthCode() >= 9)
                    MoveMonth(project, *month);
            } else if (EndsWithX(month->CaptionProperty().Text())) {
                DropX(*month);
            } else if (month->MonthCode() > 8) {
                MoveMonth(project, *month);
            } else {
                month->CaptionProperty().SetValueAsString(std::to_string(month->MonthCode() + 4),
                                                          {});
            }
        }
    }
    for (int i = 0; i < project.ChildCount(); ++i)
        if (TElemYear* year = project.Year(i))
            for (TElemMonth* month : MonthsOf(*year))
                DropX(*month);
}

std::string ProjectFileBytes(TElemProject& project, const ProjectWriteOptions& options) {
    // Saving it would lose the modules of every month that was not read.
    if (project.IsPartial())
        throw Error("The project was read for some months only and cannot be saved");
    TDateTime now = options.now != 0 ? options.now : Now();
    project.LastModificationDate().SetValueAsFloat(now);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vyr");
    std::string appVersion = ProjectAppVersionText();
    root.append_attribute("appversion") = appVersion.c_str();
    root.append_attribute("xmlversion") = std::to_string(kCurrentXmlVersion).c_str();
    root.append_attribute("date") = ProjectDateText(now).c_str();
    pugi::xml_node node = project.SaveToXml(root, kCurrentXmlVersion, nullptr);
    node.append_attribute("scheme") = std::to_string(SchemeNumber(project.Scheme())).c_str();

    std::string plain = XmlToBytes(doc);
    if (project.Password().empty())
        return plain;
    ProtectDocument(doc, plain, project.Password(), {appVersion, options.keySuffix, now});
    return XmlToBytes(doc);
}

void WriteProjectFile(TElemProject& project, const std::string& fileName,
                      const ProjectWriteOptions& options) {
    // A protected project is private to its owner; so is a plain copy of one when asked.
    bool ownerOnly = options.ownerOnly || !project.Password().empty();
    WriteFileAtomic(fileName, ProjectFileBytes(project, options),
                    ownerOnly ? FileAccess::OwnerOnly : FileAccess::Default);
}

std::unique_ptr<TElemProject> ReadProjectFile(const std::string& fileName,
                                              const std::string& password,
                                              const ProjectReadOptions& options) {
    std::string bytes = ReadFileBytes(fileName);
    try {
        return ReadProjectBytes(bytes, password, options);
    } catch (const ParseError& e) {
        // The reader's messages do not know the file; the user should.
        throw ParseError("\"" + fileName + "\": " + e.what(), e.offset());
    }
}

std::unique_ptr<TElemProject> ReadProjectBytes(std::string_view bytes, const std::string& password,
                                               const ProjectReadOptions& options) {
    RequireElementClasses();
    pugi::xml_document doc;
    ParseXmlBytes(bytes, doc);
    std::string passwordInUse;
    if (SameText(doc.document_element().name(), "vyrcrypt")) {
        auto plain = UnprotectDocument(doc, password, options.prompt, options.keySuffix);
        if (!plain)
            return nullptr;
        pugi::xml_document inner;
        ParseXmlBytes(plain->text, inner);
        doc.reset(inner);
        passwordInUse = plain->password;
    }
    pugi::xml_node root = doc.document_element();
    if (!SameText(root.name(), "vyr"))
        throw Error("Invalid file content");
    long long version = 1;
    if (!TryParseInt(Trim(AttrText(root, "xmlversion")), version))
        version = 1;
    pugi::xml_node node = ChildNoCase(root, "Project");
    if (!node)
        throw Error("Invalid file content: the file holds no project");

    auto project = TElement::CreateRoot<TElemProject>(DefaultsMode::None);
    project->SetDefaultsDocument(options.defaults);
    project->SetScheme(SchemeOfNumber(ParseIntOr(Trim(AttrText(node, "scheme")), 0)));
    // The months of old UK files change years after reading: those files are read whole.
    if (!(project->Scheme() == SchemeCode::Uk && version < 4))
        project->SetChainsToRead(options.chainsOf);
    project->LoadFromXml(node, static_cast<XmlFlags>(version), nullptr);
    project->SetChainsToRead({});
    if (version < 3 && !AttrNoCase(node, "CompanyType"))
        project->CompanyType().SetValueAsInteger(0);
    // The document is done with: its memory goes before the links and the defaults add to the
    // model's.
    doc.reset();

    UidList uids;
    project->CollectUids(uids);
    project->ResolveLinks(uids);
    project->AfterLinks(uids);
    if (project->Scheme() == SchemeCode::Uk && version < 4)
        UpgradeCalendarMonths(*project);
    if (options.applyDefaults)
        project->ApplyDefaults(false);
    project->SetPassword(passwordInUse);
    return project;
}

} // namespace quillon
