#include "cli/ProjectCommands.h"

#include "app/ChainBuilder.h"
#include "app/DataModule.h"
#include "app/DeploymentSettings.h"
#include "cli/Commands.h"
#include "cli/DataFiles.h"
#include "cli/Passwords.h"
#include "cli/ProjectOptions.h"
#include "defaults/Defaults.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/ProtectedFile.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "modules/FuelChain.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quillon::cli {
namespace {

// The plain document of a project file and whether the file was protected.
struct PlainProject {
    std::string text; // Windows-1252 bytes
    bool wasProtected = false;
};

// The plain document text of a project file, asking for the password of a protected one;
// nothing when the question was cancelled.
std::optional<PlainProject> PlainDocument(const std::string& file, std::ostream& err) {
    pugi::xml_document doc;
    ParseXmlBytes(ReadFileBytes(file), doc);
    PlainProject result;
    if (SameText(doc.document_element().name(), "vyrcrypt")) {
        // Without a terminal only the password of the environment is tried.
        PasswordPrompt prompt = TerminalPrompt(err);
        auto plain = UnprotectDocument(doc, FromEnvironment(kPasswordVariable).value_or(""), prompt,
                                       Deployment().codecKeySuffix);
        if (!plain)
            return std::nullopt;
        doc.reset();
        ParseXmlBytes(plain->text, doc);
        result.wasProtected = true;
    }
    if (!SameText(doc.document_element().name(), "vyr"))
        throw Error("Invalid file content");
    result.text = XmlToBytes(doc);
    return result;
}

int Protect(const std::string& file, const std::string& output, std::ostream& out,
            std::ostream& err) {
    std::optional<PlainProject> plain = PlainDocument(file, err);
    if (!plain) {
        err << "quillon-cli: cancelled\n";
        return 1;
    }
    std::string password = NewPassword(std::nullopt, err);
    pugi::xml_document doc;
    ParseXmlBytes(plain->text, doc);
    ProtectDocument(doc, plain->text, password,
                    {ProjectAppVersionText(), Deployment().codecKeySuffix, Now()});
    std::string target = output.empty() ? file : output;
    WriteFileAtomic(target, XmlToBytes(doc), FileAccess::OwnerOnly);
    out << "Protected " << target << '\n';
    return 0;
}

int Unprotect(const std::string& file, const std::string& output, std::ostream& out,
              std::ostream& err) {
    std::optional<PlainProject> plain = PlainDocument(file, err);
    if (!plain) {
        err << "quillon-cli: cancelled\n";
        return 1;
    }
    std::string target = output.empty() ? file : output;
    // A plain file needs no change: it is left as it is rather than rewritten.
    if (!plain->wasProtected && (output.empty() || SameFile(target, file))) {
        out << file << " is not protected: left as it is\n";
        return 0;
    }
    // The plain form of a protected project stays private to its owner.
    WriteFileAtomic(target, plain->text,
                    plain->wasProtected ? FileAccess::OwnerOnly : FileAccess::Default);
    out << "Unprotected " << target << '\n';
    return 0;
}

int Convert(const std::string& input, const CommonOptions& options,
            const std::optional<std::string>& newPassword, bool noPassword, bool protect,
            std::ostream& out, std::ostream& err) {
    if (options.output.empty())
        throw Error("convert needs an output file: -o OUT");
    // The project is read with the defaults of its scheme, so every element writes the defaults
    // version that governs it.
    LeftAtExit<TdmTessora> dm(MakeDataModule(options));
    Open(*dm, input, options, err);
    TElemProject* project = dm->Project();
    const bool wasProtected = !project->Password().empty();
    if (noPassword)
        project->SetPassword("");
    else if (newPassword || protect)
        project->SetPassword(NewPassword(newPassword, err));
    ProjectWriteOptions write;
    write.keySuffix = Deployment().codecKeySuffix;
    // A plain copy of a protected project stays private to its owner.
    write.ownerOnly = wasProtected;
    // The file is replaced only once the new one is complete, so a failure never leaves the
    // input (or any older output) half written.
    WriteProjectFile(*project, options.output, write);
    out << "Wrote " << options.output
        << (project->Password().empty() ? "" : " (protected by a password)") << '\n';
    return 0;
}

struct NewOptions {
    std::string file;
    std::string scheme = "uk";
    std::string defaultsFile;
    std::string name;
    std::string country;
    int year = 0;
    std::vector<int> months;
    std::vector<int> chains;
    int companyType = -1;
    double quantity = 0;
    std::optional<double> reportedQuantity;
    std::vector<std::string> actuals;
};

// Throws Error for an argument of new that cannot be right: a year the calendar does not offer,
// a month the year lacks, an unknown company type, a quantity that is negative or not finite.
void CheckNewArguments(const NewOptions& o, const TElemProject& project) {
    ReportingCalendar calendar = project.Calendar();
    int thisYear = DecodeDateTime(Now()).year;
    std::vector<int> years = calendar.SelectableYearCodes(thisYear);
    if (std::find(years.begin(), years.end(), o.year) == years.end())
        throw Error("--year " + std::to_string(o.year) + " is not a reporting year: give a code " +
                    std::to_string(years.front()) + " to " + std::to_string(years.back()) +
                    " (the year times 10)");
    std::vector<PeriodChoice> periods = calendar.FillPeriodChoices(o.year);
    for (int month : o.months)
        if (std::none_of(periods.begin(), periods.end(),
                         [&](const PeriodChoice& p) { return p.index == month; }))
            throw Error("--month " + std::to_string(month) + " is not a month of the year " +
                        std::to_string(o.year) + ": give " +
                        std::to_string(periods.empty() ? 0 : periods.front().index) + " to " +
                        std::to_string(periods.empty() ? 0 : periods.back().index));
    if (o.companyType < -1 || o.companyType > 3)
        throw Error("--company-type " + std::to_string(o.companyType) + " is not 0 to 3");
    auto checkQuantity = [](const char* name, double value) {
        if (!std::isfinite(value) || value < 0)
            throw Error(std::string(name) + " " + FormatGeneral(value) +
                        " is not a quantity: give a finite number of 0 or more");
    };
    checkQuantity("--quantity", o.quantity);
    if (o.reportedQuantity)
        checkQuantity("--reported-quantity", *o.reportedQuantity);
}

// An actual value given on the command line: LINE:MODULE[#N].PROPERTY=VALUE sets PROPERTY of the
// N-th module of type MODULE (first when N is left out) of every chain drawn from ready-made
// line LINE, from VALUE in the unit the program stores it in (the defaults file's unit, "."
// decimals).
struct ActualValue {
    int line = -1;
    std::string module;
    int occurrence = 1;
    std::string property;
    std::string value;
};

ActualValue ParseActualValue(const std::string& text) {
    const std::string form = "'" + text + "' is not of the form LINE:MODULE[#N].PROPERTY=VALUE";
    std::size_t colon = text.find(':');
    std::size_t equals = text.find('=');
    std::size_t dot = text.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || equals == std::string::npos || dot == std::string::npos ||
        !(colon < dot && dot < equals))
        throw Error(form);
    ActualValue a;
    long long n = 0;
    if (!TryParseInt(text.substr(0, colon), n) || n < 0)
        throw Error(form);
    a.line = static_cast<int>(n);
    a.module = text.substr(colon + 1, dot - colon - 1);
    if (std::size_t hash = a.module.find('#'); hash != std::string::npos) {
        if (!TryParseInt(a.module.substr(hash + 1), n) || n < 1)
            throw Error(form);
        a.occurrence = static_cast<int>(n);
        a.module.resize(hash);
    }
    a.property = text.substr(dot + 1, equals - dot - 1);
    a.value = text.substr(equals + 1);
    if (a.module.empty() || a.property.empty())
        throw Error(form);
    return a;
}

// Sets a property from its command-line text: a list item by GUID or text, a number in the
// defaults file's unit; a quantity or a yield may not be negative.
void SetActualValue(TVYRProperty& property, const ActualValue& a) {
    const std::string where = std::to_string(a.line) + ":" + a.module + "." + a.property;
    try {
        if (auto* list = dynamic_cast<TVYRList*>(&property)) {
            list->SelectItemByText(a.value);
            return;
        }
        property.SetValueAsString(a.value, {});
    } catch (const Error& e) {
        throw Error(where + ": " + e.what());
    }
    if (auto* number = dynamic_cast<TVYRfloat*>(&property)) {
        std::string ident = property.Ident();
        bool mustBePositive = ContainsText(ident, "Yield") || ContainsText(ident, "Quantity");
        if (mustBePositive && number->Value() < 0)
            throw Error(where + ": a quantity or a yield cannot be negative (" + a.value + ")");
    }
}

// Sets the actual values meant for ready-made line line on the chain headed by head.
void ApplyActualValues(TElemFuelChain& head, int line, const std::vector<ActualValue>& actuals) {
    for (const ActualValue& a : actuals) {
        if (a.line != line)
            continue;
        std::vector<TElement*> modules;
        head.CollectDownstream(modules, true);
        TElement* module = nullptr;
        int seen = 0;
        for (TElement* m : modules)
            if (SameText(m->GetElementType(), a.module) && ++seen == a.occurrence) {
                module = m;
                break;
            }
        if (!module)
            throw Error("chain line " + std::to_string(line) + " has no module " + a.module +
                        (a.occurrence > 1 ? " #" + std::to_string(a.occurrence) : ""));
        TVYRProperty* property = module->FindProperty(a.property);
        if (!property)
            throw Error(a.module + " has no property " + a.property);
        SetActualValue(*property, a);
    }
}

int NewProjectFile(const NewOptions& o, std::ostream& out) {
    SchemeCode scheme = SchemeOfOption(o.scheme);
    auto dm = std::make_unique<TdmTessora>(DataFolder(), scheme);
    if (!o.defaultsFile.empty())
        dm->SetDefaultsFileOverride(o.defaultsFile);
    dm->LoadDefaults(scheme);
    CheckDefaults(*dm->Defaults(), dm->DefaultsFileName(scheme));
    auto project = MakeNewProject(scheme);
    if (o.companyType >= 0)
        project->CompanyType().SetValueAsInteger(o.companyType);
    if (!o.name.empty())
        project->CaptionProperty().SetValueAsString(o.name, {});
    CheckNewArguments(o, *project);
    dm->SetProject(std::move(project));
    TElemProject& p = *dm->Project();
    std::vector<ActualValue> actuals;
    for (const std::string& text : o.actuals)
        actuals.push_back(ParseActualValue(text));
    std::set<int> drawnLines;
    auto* year = TElement::CreateIn<TElemYear>(p, DefaultsMode::None);
    year->SetYearCode(o.year);
    int drawn = 0;
    for (int code : o.months.empty() ? std::vector<int>{1} : o.months) {
        auto* month = TElement::CreateIn<TElemMonth>(*year, DefaultsMode::None);
        month->CaptionProperty().SetValueAsString(std::to_string(code), {});
        TDefVersion* version = month->GetDefaultsVersion();
        if (!version)
            throw Error("no defaults version for month " + std::to_string(code));
        std::vector<int> lines = o.chains;
        if (lines.empty())
            for (const ReadyMadeChain& chain : ListReadyMadeChains(*version))
                lines.push_back(chain.line);
        for (int line : lines) {
            TElemFuelChain& head = BuildReadyMadeChain(*month, line, o.country);
            head.CaptionProperty().SetValueAsString("Chain " + std::to_string(line), {});
            if (o.quantity > 0)
                head.FuelQuantity().SetValueAsFloat(o.quantity);
            // The reported quantity is what the reports count: the quantity unless told.
            double reported = o.reportedQuantity.value_or(o.quantity);
            if (reported > 0)
                head.FuelQuantityOutput().SetValueAsFloat(reported);
            ApplyActualValues(head, line, actuals);
            drawnLines.insert(line);
            ++drawn;
        }
    }
    for (const ActualValue& a : actuals)
        if (!drawnLines.count(a.line))
            throw Error("--actual " + std::to_string(a.line) + ":" + a.module + "." + a.property +
                        ": chain line " + std::to_string(a.line) + " is not drawn");
    dm->SaveProject(o.file);
    out << "Wrote " << o.file << " with " << drawn << (drawn == 1 ? " chain" : " chains") << '\n';
    return 0;
}

} // namespace

void AddProjectCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode) {
    struct Args {
        std::string file;
        std::string output;
    };
    auto add = [&](const char* name, const char* help, auto run) {
        auto args = std::make_shared<Args>();
        auto* cmd = app.add_subcommand(name, help);
        cmd->add_option("file", args->file, "Project file (.ulx or .vyr)")->required();
        cmd->add_option("-o,--output", args->output, "Write here instead of over the file");
        cmd->callback([args, run, &out, &err, &exitCode] {
            exitCode = run(args->file, args->output, out, err);
        });
    };
    add("protect", "Protect a project file with a password (from QUILLON_NEW_PASSWORD or a prompt)",
        Protect);
    add("unprotect",
        "Write a protected project file in plain form (password from QUILLON_PASSWORD or a "
        "prompt)",
        Unprotect);
    {
        struct Args {
            CommonOptions common;
            std::string input;
            std::optional<std::string> newPassword;
            bool noPassword = false;
            bool protect = false;
        };
        auto args = std::make_shared<Args>();
        auto* cmd = app.add_subcommand(
            "convert", "Save a project file (any version, plain or protected) in the current "
                       "format, optionally changing its protection");
        cmd->add_option("input", args->input, "Project file to read")->required();
        AddCommonOptions(*cmd, args->common);
        auto* newPassword =
            cmd->add_option("--new-password", args->newPassword,
                            "Protect the output with this password (prefer --protect with "
                            "QUILLON_NEW_PASSWORD or the prompt)");
        auto* protect = cmd->add_flag(
            "--protect", args->protect,
            "Protect the output with a password from QUILLON_NEW_PASSWORD or the prompt");
        auto* noPassword =
            cmd->add_flag("--no-password", args->noPassword, "Write the output unprotected");
        noPassword->excludes(newPassword)->excludes(protect);
        cmd->callback([args, &out, &err, &exitCode] {
            exitCode = Convert(args->input, args->common, args->newPassword, args->noPassword,
                               args->protect, out, err);
        });
    }
    {
        auto o = std::make_shared<NewOptions>();
        auto* cmd = app.add_subcommand(
            "new", "Create a project of one year whose months hold ready-made chains of the "
                   "defaults");
        cmd->add_option("file", o->file, "Project file to write")->required();
        cmd->add_option("--scheme", o->scheme, "Reporting scheme: uk or irish")
            ->check(CLI::IsMember({"uk", "irish"}, CLI::ignore_case));
        cmd->add_option("--defaults", o->defaultsFile,
                        "Defaults file to use instead of the scheme's shipped file");
        cmd->add_option("--year", o->year, "Year code (2023 is 20230)")->required();
        cmd->add_option("--month", o->months, "Month codes (default 1)");
        cmd->add_option("--chain", o->chains,
                        "Lines of the ready-made chains to draw (default all; see defaults "
                        "chains)");
        cmd->add_option("--country", o->country,
                        "Country of origin for chains that take any country");
        cmd->add_option("--name", o->name, "Project name");
        cmd->add_option("--quantity", o->quantity,
                        "Quantity of fuel of each chain (litres for liquids, kg for gases)");
        cmd->add_option("--reported-quantity", o->reportedQuantity,
                        "Final reported quantity of each chain, which the reports count "
                        "(default the quantity)");
        cmd->add_option("--company-type", o->companyType, "Company type 0..3");
        cmd->add_option("--actual", o->actuals,
                        "An actual value, LINE:MODULE[#N].PROPERTY=VALUE: PROPERTY of the N-th "
                        "MODULE (default the first) of the chains drawn from LINE, in the unit "
                        "of the defaults file (e.g. 0:CropProduction1.CropYield=8.1)");
        cmd->callback([o, &out, &err, &exitCode] { exitCode = NewProjectFile(*o, out); });
    }
}

} // namespace quillon::cli
