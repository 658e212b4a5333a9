/*
 * Wraps one field entry in typed getters that read the copied texts on each call and replace
 * missing or unusable values with defaults.
 */
#include "Logic/FieldModel.h"

engine::RefPtr<FieldModel> FieldModel::create(const engine::Dictionary& entry, int level)
{
    auto row = engine::makeRef<FieldModel>();
    row->copyEntry(entry);
    row->m_level = level;
    return row;
}

std::string FieldModel::getName() const
{
    return textForKey("Name", "");
}
std::string FieldModel::getDescription() const
{
    return textForKey("Description", "");
}
std::string FieldModel::getStaticIconName() const
{
    return textForKey("Icon_name", "");
}
std::string FieldModel::getBackgroundBattle() const
{
    return textForKey("Battle_background", "");
}

std::int64_t FieldModel::getCost() const
{
    long long cost = wholeNumberForKey("Cost").value_or(0);
    // A missing, malformed, zero or negative cost becomes the huge price, so a broken row does not
    // turn into a free level.
    return cost > 0 ? cost : kUnpayableGold;
}

float FieldModel::getEffectValue() const
{
    double value = decimalForKey("Value").value_or(0.0);
    return value > 0 ? static_cast<float>(value) : 0.0f;
}
