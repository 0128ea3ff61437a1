#include "modules/FuelChain.h"

#include "model/elements/TVYRArray.h"
#include "modules/FuelChainCodes.h"
#include "util/Text.h"

namespace quillon {
namespace {

// The plant-date items that older files' yes/no/unknown answer becomes.
constexpr const char* kPlantNoDateGuid = "74C872DD-ECF0-4832-B927-2552CC5CB497";
constexpr const char* kPlantNotInOpGuid = "2B6BA6A0-6F59-4A7B-BBD7-F1DEE0587EDA";
constexpr const char* kPlantInOpGuid = "DCFCF8F2-6282-46DB-98D7-1AD85233DAE1";

// The land use that renewable fuels of non-biological origin report, by scheme.
constexpr const char* kRfnboLandUseUk = "287F1CEB-E15C-47FD-A535-FB69CCC23098";
constexpr const char* kRfnboLandUseIrish = "CBF98B3B-B3E5-4AAC-8300-A7A1D2554940";

// True when the document that node belongs to is a clipboard document.
bool IsClipboardDocument(const pugi::xml_node& node) {
    pugi::xml_node top = node;
    while (top.parent() && top.parent().type() == pugi::node_element)
        top = top.parent();
    return top.type() == pugi::node_element && SameText(top.name(), "vyrclipboard");
}

// Puts an actual text property back to its value when the scope ends, also when writing
// throws.
class RestoreText {
public:
    explicit RestoreText(TVYRString& property) : m_property(property), m_text(property.Text()) {}
    ~RestoreText() { m_property.SetValueAsString(m_text, {}); }
    RestoreText(const RestoreText&) = delete;
    RestoreText& operator=(const RestoreText&) = delete;

private:
    TVYRString& m_property;
    std::string m_text;
};

} // namespace

// ---- Properties

void TElemFuelChain::CreateQuantities() {
    if (IsLiquid()) {
        m_fuelQuantity =
            Add<TVYRfloatWithUnit>("Volume of biofuel", "FuelQuantity", 3, "",
                                   "1:", &TVYRUnit::Create<TVYRUnitVolumeOfFuelProduced>);
        m_fuelQuantityOutput =
            Add<TVYRfloatWithUnit>("Final reported volume of fuel", "FuelQuantityOutput", 3, "",
                                   "1:", &TVYRUnit::Create<TVYRUnitVolumeOfFuelProduced>);
    } else {
        m_fuelQuantity = Add<TVYRfloatWithUnit>("Mass of biofuel", "FuelQuantity", 3, "",
                                                "0:", &TVYRUnit::Create<TVYRUnitMass>);
        m_fuelQuantityOutput =
            Add<TVYRfloatWithUnit>("Final reported quantity of fuel", "FuelQuantityOutput", 3, "",
                                   "0:", &TVYRUnit::Create<TVYRUnitMass>);
    }
}

void TElemFuelChain::CreateProperties() {
    if (IsLiquid())
        CreateQuantities();
    m_allDataActual = Add<TVYRBoolean>("All data reported in all modules are actual data",
                                       "accLallDataInAllModulActual");
    m_admConsigmntNo = Add<TVYRString>("Administrative consignment n\xC2\xB0", "AdmConsigmntNo");
    m_countryOrigin = Add<TvyrCountry>("Feedstock country of origin", "CountryOrigin");
    m_countryPurchase = Add<TvyrCountry>("Country of purchase", "CountryPurchase");
    m_defaultAccuracyAlone =
        Add<TVYRInteger>("Default Fuel Chain accuracy level, when Fuel module is alone",
                         "DefaultAccuracyLevelWhenAlone");
    m_defaultChainCI = Add<TVYRfloat>("", "DefaultChainCarbonIntensity", 3);
    m_endUse = Add<TvyrEndUse>("End use application", "EndUse");
    m_envLevel = Add<TVYRInteger>("Environmental level", "EnvLevel");
    m_equivalenceTrading = Add<TVYRBoolean>("Equivalence trading", "EquivalenceTrading");
    m_feedstockType = Add<TvyrFeedstockType>("Biofuel feedstock", "FeedstockType");
    if (!IsLiquid())
        CreateQuantities();
    m_fuelTypeProduced = Add<TvyrFuelTypeProduced>("Biofuel type", "FuelTypeProduced");
    m_ghgDataType = Add<TvyrGHGdataType>("Type of GHG data", "GHGdataType");
    m_internalBatch = Add<TVYRString>("Internal reference n\xC2\xB0", "InternalBatch");
    m_introductionText = Add<TVYRString>("Module Introduction", "IntroductionText");
    m_landUse = Add<TvyrLandUse301105>("Land use on 01 Jan 2008", "LandUse301105");
    m_moduleAccuracy = Add<TVYRInteger>("Accuracy level", "ModuleAccuracyLevel");
    m_nuts2Compliant = Add<TVYRInteger>("0..2: N, Y, U/K", "NUTS2Compliant");
    m_nuts2Region = Add<TvyrNUTS2Region>("NUTS 2 region", "NUTS2Region");
    m_otherFuelDensity = Add<TVYRfloatWithUnit>("Density", "OtherFuelDensity", 3, "",
                                                "0.1:", &TVYRUnit::Create<TVYRUnitMassPerVolume>);
    m_otherFuelLHV = Add<TVYRfloatWithUnit>("Lower heating value", "OtherFuelLHV", 3, "",
                                            "0.1:", &TVYRUnit::Create<TVYRUnitEnergyPerMass>);
    m_plantInOp = Add<TvyrPlantInOp>("Plant was in operation", "PlantInOp");
    m_plantInOp2008 = Add<TvyrYesNoUnk>("Plant was in operation on 23 Jan 2008", "PlantInOp2008");
    m_plantInOperationOn080123 =
        Add<TVYRBoolean>("Plant was in operation on 23 Jan 2008", "PlantInOperationOn080123");
    m_processType = Add<TvyrProcessType>("Biofuel production process", "ProcessType");
    m_restoredDegradedLand = Add<TvyrYesNoUnkNA>("Restored degraded land", "RestoredDegradedLand");
    m_socialLevel = Add<TVYRInteger>("Social level", "SocialLevel");
    m_soilCarbonAccumulation =
        Add<TvyrYesNoUnkNA>("Soil Carbon Accumulation", "SoilCarbonAccumulation");
    m_standard = Add<TvyrStandard>("Sustainability standard met", "Standard");
    m_supportConsignment = Add<TvyrYesNoUnkNA>("", "SupportConsignment");
    m_supportConsignmentInfo = Add<TVYRString>("", "SupportConsignmentInfo");
    m_totalMJWhenAlone = Add<TVYRfloatWithUnit>("Fuel chain default carbon intensity",
                                                "TotalContributionMJWhenAlone", 3, "0%", "1:(CO2e)",
                                                &TVYRUnit::Create<TVYRUnitMassPerEnergy>);
    m_voluntarySchemes[0] = Add<TvyrStandard>("Voluntary scheme 1", "VoluntaryScheme1");
    m_voluntarySchemes[1] = Add<TvyrStandard>("Voluntary scheme 2", "VoluntaryScheme2");
    m_voluntarySchemes[2] = Add<TvyrStandard>("Voluntary scheme 3", "VoluntaryScheme3");
    m_warnIfAllDefault =
        Add<TVYRBoolean>("If true, User must fill all values.", "WarnIfAllDefault");

    // The batch's identity and quantities are not default-able input data.
    for (TVYRProperty* p :
         std::initializer_list<TVYRProperty*>{m_fuelQuantity, m_fuelQuantityOutput, m_internalBatch,
                                              m_feedstockType, m_fuelTypeProduced, m_countryOrigin})
        p->SetReportable(false);
}

void TElemFuelChain::LinkProperties() {
    m_countryOrigin->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return OwnerAs<TElemFuelChain>(p).CountryDefault();
    });
    m_fuelTypeProduced->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return OwnerAs<TElemFuelChain>(p).FuelTypeDefault();
    });
    m_fuelTypeProduced->SetItemFilter([this](const TDefMap& codeList, int row, const std::string&) {
        return AcceptsFuelType(codeList, row);
    });
    // The levels are numbers in the columns of their names of the standard's item.
    auto levelOfStandard = [](const TVYRProperty& p) -> Variant {
        const TElemFuelChain& chain = OwnerAs<TElemFuelChain>(p);
        return static_cast<int>(ParseIntOr(Trim(chain.m_standard->ColumnOfValue(p.HookText())), 0));
    };
    m_envLevel->SetHookInputs(nullptr, "EnvLevel");
    m_envLevel->SetOnCalcDefault(levelOfStandard);
    m_socialLevel->SetHookInputs(nullptr, "SocialLevel");
    m_socialLevel->SetOnCalcDefault(levelOfStandard);
    m_standard->AddDependant(m_envLevel);
    m_standard->AddDependant(m_socialLevel);

    // Renewable fuels of non-biological origin grow on no land; other fuels keep the defaults
    // file's land use and soil answer.
    m_landUse->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        TElemFuelChain& chain = OwnerAs<TElemFuelChain>(p);
        if (chain.IsRfnboDefaultCase())
            return std::string(chain.GetScheme() == SchemeCode::Irish ? kRfnboLandUseIrish
                                                                      : kRfnboLandUseUk);
        return p.LastDefaultText();
    });
    m_soilCarbonAccumulation->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        if (OwnerAs<TElemFuelChain>(p).IsRfnboDefaultCase())
            return 3;
        return static_cast<int>(ParseIntOr(Trim(p.LastDefaultText()), 0));
    });
    m_fuelTypeProduced->AddDependant(m_landUse);
    m_fuelTypeProduced->AddDependant(m_soilCarbonAccumulation);

    m_moduleAccuracy->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
        return OwnerAs<TElemFuelChain>(p).DefaultAccuracyLevel();
    });

    m_nuts2Region->SetItemFilter([this](const TDefMap& codeList, int row, const std::string&) {
        std::string code = Trim(codeList.CellByColumnName(row, "Code"));
        if (SameText(code, "U/K"))
            return true;
        std::string prefix = Trim(m_countryOrigin->ColumnOfValue("Nuts2Code"));
        return !prefix.empty() && StartsWithText(code, prefix);
    });

    m_plantInOp->SetOnWarning([](const TVYRProperty& p, std::string& text) {
        std::string spare;
        if (!SameText(OwnerAs<TElemFuelChain>(p).m_plantInOp->TextView(spare), kPlantNoDateGuid))
            return false;
        text = "Please select date at which plant was in operation";
        return true;
    });
    m_soilCarbonAccumulation->SetOnWarning([](const TVYRProperty& p, std::string& text) {
        return OwnerAs<TElemFuelChain>(p).SoilCarbonWarning(text);
    });
    m_voluntarySchemes[0]->SetOnWarning([](const TVYRProperty& p, std::string& text) {
        return OwnerAs<TElemFuelChain>(p).VoluntarySchemeWarning(text);
    });
    m_totalMJWhenAlone->SetOnWarning([](const TVYRProperty& p, std::string& text) {
        if (!OwnerAs<TElemFuelChain>(p).DefaultIntensityWarning())
            return false;
        text = "You cannot use a default value for carbon intensity without selecting a "
               "compliant NUTS2 region.";
        return true;
    });
    m_landUse->SetOnWarning([](const TVYRProperty& p, std::string& text) {
        if (!SameText(OwnerAs<TElemFuelChain>(p).m_landUse->ValueText(),
                      "Highly Biodiverse Grassland"))
            return false;
        text = "Highly Biodiverse Grassland";
        return true;
    });
}

// ---- Defaults

std::string TElemFuelChain::ProjectGuid(std::string_view ident) const {
    const TElement* root = this;
    while (root->ParentNode())
        root = root->ParentNode();
    if (root == this)
        return {};
    TVYRProperty* p = root->FindProperty(ident);
    return p ? p->GetValueAsString({}) : std::string();
}

std::string TElemFuelChain::CountryDefault() const {
    std::string project = ProjectGuid("CountryOrigin");
    return project.empty() ? m_countryOrigin->LastDefaultText() : project;
}

bool TElemFuelChain::AcceptsFuelType(const TDefMap& codeList, int row) const {
    long long type;
    if (!TryParseInt(Trim(codeList.CellByColumnName(row, "FuelTypeType")), type))
        return false;
    if (GetCompanyType() == CompanyTypeCode::ElectricityFromBioliquids)
        return IsLiquid() && (type & 1) != 0;
    if ((type & 2) != 0)
        return false;
    return IsLiquid() == ((type & 1) != 0);
}

std::string TElemFuelChain::FuelTypeDefault() const {
    TDefVersion* version = GetDefaultsVersion();
    if (!version)
        return {};
    TDefMap* codeList = version->Maps().FindOrAddMap("FuelTypeProduced");
    std::string project = ProjectGuid("FuelTypeProduced");
    int row = codeList->RowOfGuid(project);
    if (!project.empty() && row >= 0 && AcceptsFuelType(*codeList, row))
        return codeList->Cell(row, -1);
    return version->DefaultMapItemGuid(
        "FuelTypeProduced", 0,
        [this](const TDefMap& map, int r, const std::string&) { return AcceptsFuelType(map, r); });
}

TFilterGUID TElemFuelChain::GetFilterGuids() {
    // A feedstock left on its default follows the current defaults: the first item offered.
    if (m_feedstockType->IsDefault())
        if (TDefVersion* version = GetDefaultsVersion())
            m_feedstockType->SetDefaultValueAsString(
                version->DefaultMapItemGuid("FeedstockType", 0, m_feedstockType->GetItemFilter()));
    TFilterGUID filter;
    filter.Country = m_countryOrigin->Text();
    filter.FuelTypeProduced = m_fuelTypeProduced->Text();
    filter.FeedstockType = m_feedstockType->Text();
    filter.ProcessType = m_processType->Text();
    return filter;
}

bool TElemFuelChain::BeforeApplyDefaults(TDefVersion*, bool, const TFilterGUID&) {
    m_enteredFuelType = m_fuelTypeProduced->IsDefault() ? "" : m_fuelTypeProduced->Text();
    m_enteredCountry = m_countryOrigin->IsDefault() ? "" : m_countryOrigin->Text();
    return false;
}

bool TElemFuelChain::AfterApplyDefaults(TDefVersion* version, bool, const TFilterGUID&) {
    bool changed = false;
    auto restore = [&](TVYRList& list, std::string& guid) {
        if (!guid.empty() && version && version->MapRowOfGuid(list.GetMapIdent(), guid) >= 0 &&
            (list.IsDefault() || list.Text() != guid)) {
            list.SetValueAsString(guid, {});
            changed = true;
        }
        guid.clear();
    };
    restore(*m_fuelTypeProduced, m_enteredFuelType);
    restore(*m_countryOrigin, m_enteredCountry);
    return changed;
}

std::string TElemFuelChain::GetCountryOfOrigin() {
    if (!m_countryOrigin->IsDefault() && m_countryOrigin->HasValidValue())
        return m_countryOrigin->ValidValue();
    return ProjectGuid("CountryOrigin");
}

long double TElemFuelChain::GetConversionFactor(int kind, long double fallback) {
    return kind == 0 ? FuelDensity() : fallback;
}

// ---- Links

bool TElemFuelChain::CanLinkTo(const TElement* other) const {
    return other && AllowsFirstModule(other->GetKind()) && TElement::CanLinkTo(other);
}

bool TElemFuelChain1::AllowsFirstModule(ElementKind kind) const {
    switch (kind) {
    case ElementKind::CropProduction1:
    case ElementKind::CropProduction2:
    case ElementKind::FeedstockTrans:
    case ElementKind::Conversion1:
    case ElementKind::Generic:
        return true;
    case ElementKind::Conversion3:
        return !FuelTypeProduced().HasValidValue() ||
               FuelTypeProduced().ValueText() == "Liquid Hydrogen - RFNBO";
    default:
        return false;
    }
}

bool TElemFuelChain2::AllowsFirstModule(ElementKind kind) const {
    switch (kind) {
    case ElementKind::CropProduction1:
    case ElementKind::CropProduction2:
    case ElementKind::FeedstockTrans:
    case ElementKind::Generic:
        return true;
    case ElementKind::Conversion3:
        return !FuelTypeProduced().HasValidValue() ||
               FuelTypeProduced().ValueText() == "Compressed hydrogen - RFNBO";
    default:
        return false;
    }
}

// ---- XML

bool TElemFuelChain::LoadPropertiesFromXml(const pugi::xml_node& node, XmlFlags flags) {
    bool result = TElement::LoadPropertiesFromXml(node, flags);
    // A file of before the plant's start date was asked for tells only whether the plant ran in
    // 2008; both names are looked for in one pass over the attributes.
    bool plantInOp = false, plantInOp2008 = false;
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view name = a.name();
        // A name that starts with a single-byte letter other than "p" is neither.
        auto first = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
        if (first < 0x80 && (first | 0x20) != 'p')
            continue;
        plantInOp = plantInOp || SameText(name, "PlantInOp");
        plantInOp2008 = plantInOp2008 || SameText(name, "PlantInOp2008");
    }
    if (!plantInOp && plantInOp2008) {
        const char* guid = kPlantNoDateGuid;
        if (m_plantInOp2008->IsState(1))
            guid = kPlantNotInOpGuid;
        else if (m_plantInOp2008->IsState(2))
            guid = kPlantInOpGuid;
        m_plantInOp->SetValueAsString(guid, {});
    }
    return result;
}

pugi::xml_node TElemFuelChain::SaveToXml(pugi::xml_node parent, XmlFlags flags,
                                         const std::vector<std::string>* linkFilter) {
    if ((!linkFilter && !IsClipboardDocument(parent)) || m_admConsigmntNo->IsDefault())
        return TElement::SaveToXml(parent, flags, linkFilter);
    RestoreText keep(*m_admConsigmntNo);
    m_admConsigmntNo->SetValueAsString("", {});
    return TElement::SaveToXml(parent, flags, linkFilter);
}

TElemFuelChain* FuelChainHead(TElement& element) {
    return dynamic_cast<TElemFuelChain*>(element.ChainHead(true));
}

} // namespace quillon
