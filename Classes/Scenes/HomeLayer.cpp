/*
 * Runs the battlefield tab: turns taps into EXP, floating numbers and hits on enemies, and keeps
 * the party, enemies, item icons and dialogs in step with the game logic. init builds the lasting
 * parts; active() then subscribes to the logic, refills the field from the user data and ends in
 * alive() or dead(), and deactive() takes the layer off the lists again. Enemy sprites travel
 * between a pool and the active list, where update replaces those that have faded. disableTouch
 * locks taps and buttons while a table, the cave or the boss question is up; enableTouch releases
 * them, except once gameOver has set m_gameOver.
 */
#include "Scenes/HomeLayer.h"

#include "Logic/FieldModel.h"
#include "Logic/GameLogicManager.h"
#include "Logic/ItemModel.h"
#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserDataModel.h"
#include "Logic/UserSoldierModel.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/VisibleRect.h"
#include "Scenes/BattleScene.h"
#include "Scenes/EffectManager.h"
#include "Scenes/FellowSprite.h"
#include "Scenes/FireBeatSprite.h"
#include "Scenes/FloatLabelManager.h"
#include "Scenes/ItemIcon.h"
#include "Scenes/PlayerSprite.h"
#include "Scenes/PositionManager.h"
#include "Scenes/RadialWipeTransition.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The texts of the battlefield, as the game shows them.
const char* const kBossQuestion = "まおうへの ちょうせん\n\nまおうの　しろに　のりこむ？";
// Takes two strings, the time left and then the price, while the herb text takes the time alone.
// deadText passes them by position, so a %s added or moved here needs the same change there.
const char* const kDeadTextByGold =
    "ぜんめつした...。\nふっかつまで　あと %s \n\n %s G ですぐに　ふっかつできます。\n"
    "いますぐ　ふっかつする?";
// While a revival herb is owned the dialog's button uses it instead of gold.
const char* const kDeadTextByItem =
    "ぜんめつした...。\nふっかつまで　あと %s \n\n ふっかつのハーブで　すぐに　"
    "ふっかつできます。\nいますぐ　ふっかつする?";
const char* const kNoGoldText = "ゴールドが　たりない。\nゴールドを　こうにゅうしますか？";

// Used twice: initButtons draws the shop button with it and getButtonRowTop reads the row's height
// from it, so a taller picture also lifts the party and the floating numbers.
const char* const kShopButtonFrame = "main_btn_shop.png";
// Points between the top of the button row and the lowest drawn point of a party member.
constexpr float kRowClearance = 2;
// A floating number starts no lower than this above the button row: half its text's height and
// the same clearance, so that it never lands on a button.
constexpr float kFloatClearance = FloatLabelManager::kDefaultFontSize / 2.0f + kRowClearance;
const char* const kAttackSound = "SE_Attack.mp3";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kEncountSound = "SE_Encount.mp3";
const char* const kBattleMusic = "BGM_Normal_Battle.mp3";

const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kGrey(166, 166, 166);

// The enemy sprites made at the start; more are made only when the pool runs dry.
const int kInitialEnemies = 8;
// A death this recent (ms) when the field comes up shows the death advert.
const double kDeadAdvertWindowMs = 60000;

GameLogicManager* logic()
{
    return GameLogicManager::sharedManager();
}

// Can be null. The set-up copes with that: the background falls back to level 0, and the party and
// the enemies are left out.
UserDataModel* userData()
{
    return logic()->getUserData();
}

} // namespace

engine::RefPtr<HomeLayer> HomeLayer::create()
{
    engine::RefPtr<HomeLayer> made = engine::makeRef<HomeLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

HomeLayer::~HomeLayer()
{
    // A page made active but never shown is still on the logic's list.
    if (m_observing) {
        // m_observing follows addObserver and removeObserver, so a layer that has already left the
        // list does not call the logic from its destructor.
        logic()->removeObserver(this);
    }
}

// The order matters: the centre, field size and tap floor are set before initParty and
// initButtons, which place everything by them, and m_positions exists before an enemy can be put
// on the field.
bool HomeLayer::init()
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 0), visible.size.width, visible.size.height)) {
        return false;
    }
    const float adHeight = CommonFunction::getAdHeight();
    const float tabHeight = GlobalParam::sharedInstance()->getTabHeight();
    // The centre of the party's circle is raised by the advert and the tab bar. With a 480-point
    // screen and 50 points for each of them, it lies at 240 + 100 = 340.
    m_partyCentre = engine::Vec2(VisibleRect::center().x, VisibleRect::center().y + adHeight + tabHeight);
    m_fieldSize = visible.size;
    m_tapFloor = adHeight + tabHeight;
    m_gameOver = false;

    m_floatLabels = FloatLabelManager::create(this);
    m_effects = EffectManager::create(this);
    m_positions = PositionManager::create(engine::Vec2(visible.origin.x + visible.size.width / 4.7f,
                                                       VisibleRect::center().y - visible.size.height / 20),
                                          visible.size.width / 5 * 3, visible.size.height / 3.5f, 20);

    initBackground();
    initParty();
    initEnemy();
    initButtons();
    initItemIcon();

    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchEnabled(true);
    m_caveOpen = false;
    scheduleUpdate();
    return true;
}

// ---- Set-up -------------------------------------------------------------------------------------

void HomeLayer::initBackground()
{
    const int level = userData() ? userData()->getFieldLevel() : 0;
    FieldModel* field = ModelManager::sharedManager()->modelForFieldLevel(level);
    engine::RefPtr<engine::Sprite> background =
        field ? engine::Sprite::createWithSpriteFrameName(field->getBackgroundBattle()) : nullptr;
    if (!background) {
        // An empty sprite stands in when the field or its picture is not found, so m_background is
        // still set and active() can give it a picture for a later level.
        background = engine::Sprite::create();
    }
    background->setPosition(VisibleRect::center());
    background->setUserObject(engine::Integer::create(level));
    addChild(background, kBackgroundTag, kBackgroundTag);
    m_background = background.get();
    m_backgroundLevel = level;

    engine::RefPtr<FireBeatSprite> fire = FireBeatSprite::create();
    if (fire) {
        // A fifth of its height below the screen's bottom is the gauge's resting place; update
        // uses the same formula as the floor of its fall, so the two must change together.
        fire->setPosition(VisibleRect::center().x,
                          VisibleRect::bottom().y - fire->getBoundingBox().size.height / 5);
        fire->fire();
        fire->setDrawFloor(VisibleRect::bottom().y + CommonFunction::getAdHeight());
        addChild(fire, kFireBeatTag, kFireBeatTag);
        m_fireBeat = fire.get();
    }
}

// The hero stands at the foot of the circle, at -90 degrees. With a field 480 high the radius is
// 160, so a centre at 340 puts him at 180 before any lift above the buttons.
void HomeLayer::initParty()
{
    m_partyRadius = m_fieldSize.height / 3;
    m_lastFellowAngle = -90;
    engine::RefPtr<PlayerSprite> player = PlayerSprite::create();
    if (player) {
        player->attack();
        const float down = static_cast<float>(-M_PI / 2);
        player->setPosition(m_partyCentre.x + m_partyRadius * std::cos(down),
                            m_partyCentre.y + m_partyRadius * std::sin(down));
        liftAboveButtonRow(player.get());
        addChild(player, kPlayerTag, kPlayerTag);
        m_player = player.get();
    }
    // Comes after m_partyRadius and m_lastFellowAngle are set, since createNewFellow reads both.
    placeParty();
}

void HomeLayer::placeParty()
{
    UserDataModel* user = userData();
    if (!user) {
        return;
    }
    // A position without a soldier uses up no angle, so the others close up: with positions 0 and
    // 3 alone filled, their fellows stand at -110 and -70 degrees.
    for (int position = 0; position < 6; ++position) {
        if (UserSoldierModel* soldier = user->getSoldier(user->getSoldierIDAtPosition(position))) {
            createNewFellow(soldier, position);
        }
    }
}

// Rebuilds the whole party instead of moving single fellows. The map holds plain pointers to
// children of this layer, so it is emptied as soon as they are removed, and the angle goes back to
// -90 so that the first fellow again gets the first place.
void HomeLayer::gameLogicDidChangePartyInfo()
{
    for (auto& entry : m_fellows) {
        entry.second->removeFromParent();
    }
    m_fellows.clear();
    m_fellowAngles.clear();
    m_lastFellowAngle = -90;
    placeParty();
}

void HomeLayer::createNewFellow(UserSoldierModel* soldier, int position)
{
    // A soldier already on the field is skipped, because m_fellows and m_fellowAngles hold one
    // entry per soldier ID.
    if (!soldier || m_fellows.count(soldier->getID())) {
        return;
    }
    SoldierModel* model = ModelManager::sharedManager()->modelForSoldier(soldier->getID());
    if (!model || (model->getType() != SoldierType::Fellow && model->getType() != SoldierType::Monster)) {
        return;
    }
    engine::RefPtr<FellowSprite> fellow = FellowSprite::create(soldier);
    if (!fellow) {
        return;
    }
    // Alternately left and right of the hero, 20 degrees further out each pair.
    const float b = m_lastFellowAngle;
    // From the start at -90 this gives -110, -70, -130, -50, -150, -30. A last angle left of
    // straight down is mirrored to the right (-180 + 110 = -70); otherwise the next one goes left
    // and 20 degrees further out (-200 + 70 = -130).
    const float angle = b < -90 ? -180 - b : -200 - b;
    m_lastFellowAngle = angle;
    const float radians = angle * static_cast<float>(M_PI) / 180;
    fellow->setPosition(m_partyCentre.x + m_partyRadius * std::cos(radians),
                        m_partyCentre.y + m_partyRadius * std::sin(radians));
    fellow->animate();
    // One standing past an edge of the field is pulled in and raised a little.
    const engine::Rect box = fellow->getBoundingBox();
    if (box.getMinX() < 0) {
        fellow->setPosition(box.size.width / 2 + 10, fellow->getPosition().y + 20);
    } else if (box.getMaxX() > m_fieldSize.width) {
        fellow->setPosition(m_fieldSize.width - 10 - box.size.width / 2, fellow->getPosition().y + 20);
    }
    // Comes last, because the lift is measured from where the fellow finally stands, and pulling
    // it in from an edge has changed its height.
    liftAboveButtonRow(fellow.get());
    // The angle handed to attack(), worked out from the place on the circle: -110 gives 70, -70
    // gives 160. It is stored below so that alive() can start the same attack again without
    // placing the fellow anew.
    const float hop = angle < -90 ? 180 + angle : 90 - angle;
    fellow->attack(engine::Float::create(hop).get());
    // Position 0 gets depth 9 and position 5 depth 4, so where fellows overlap the earlier
    // position is drawn in front.
    addChild(fellow, 9 - position, kFellowTag);
    m_fellows[soldier->getID()] = fellow.get();
    m_fellowAngles[soldier->getID()] = hop;
}

// Measures what is seen, not just the node's own size: the boxes of its visible direct children
// are joined to it in the node's space, and the result is then turned into the parent's space. A
// label hanging below a sprite therefore counts, and a hidden one does not.
float HomeLayer::lowestDrawnY(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    engine::Rect drawn(0, 0, size.width, size.height);
    for (const auto& child : node->getChildren()) {
        if (child->isVisible()) {
            drawn = drawn.unionWithRect(child->getBoundingBox());
        }
    }
    return node->getNodeToParentTransform().applyToRect(drawn).getMinY();
}

float HomeLayer::getButtonRowTop() const
{
    // The row's foot stands 10 points above the tab bar; the shop button sets its height.
    engine::SpriteFrame* shop =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kShopButtonFrame);
    // With the tap floor at 100 and a shop picture 60 high the top is 170. Without the picture
    // only the 10-point gap is left, so the party is lifted less.
    return m_tapFloor + 10 + (shop ? shop->getOriginalSize().height : 0);
}

void HomeLayer::liftAboveButtonRow(engine::Node* member) const
{
    // The arc's lowest places (the hero straight below the centre, the first fellow either side)
    // reach into the button row on a 320 x 480 window: lifted just clear of it, the hero's feet
    // and the fellows' levels stay in sight.
    const float clearance = getButtonRowTop() + kRowClearance - lowestDrawnY(member);
    // The lift only goes upwards; a member already clear of the row stays where the circle put it.
    if (clearance > 0) {
        member->setPositionY(member->getPositionY() + clearance);
    }
}

float HomeLayer::getFellowAngle(int soldierID) const
{
    auto found = m_fellowAngles.find(soldierID);
    // 0 for a soldier who is not on the field.
    return found == m_fellowAngles.end() ? 0 : found->second;
}

void HomeLayer::gameLogicDidUpgradeSoldier(int soldierID, int level)
{
    (void)level;
    auto found = m_fellows.find(soldierID);
    UserSoldierModel* soldier = userData() ? userData()->getSoldier(soldierID) : nullptr;
    // The level is read from the user data, not from the argument. A soldier who was upgraded but
    // is not in the party has no sprite here and needs nothing.
    if (found != m_fellows.end() && soldier) {
        found->second->setLevel(soldier->getLevel());
    }
}

void HomeLayer::gameLogicDidBuySoldier(int soldierID)
{
    (void)soldierID;
    checkDisPlayOfFomation();
}

void HomeLayer::checkDisPlayOfFomation()
{
    engine::Node* menu = getChildByTag(kMenuTag);
    engine::Node* formation = menu ? menu->getChildByTag(kFormationButtonTag) : nullptr;
    // The menu is looked up by tag because it does not exist when initButtons gave up for want of
    // a button.
    if (formation && userData()) {
        // More soldiers than the six places of the party: the formation can change.
        formation->setVisible(userData()->getListAttackableSoldier(false).size() >= 7);
    }
}

// ---- Enemies ------------------------------------------------------------------------------------

EnemySprite* HomeLayer::makePooledEnemy()
{
    engine::RefPtr<EnemySprite> enemy = EnemySprite::create(EnemyType::Normal);
    if (!enemy) {
        return nullptr;
    }
    // Sprites are added to the layer once, hidden, and stay its children while they move between
    // the pool and the field.
    enemy->setVisible(false);
    enemy->setDelegate(this);
    m_enemyPool.push_back(enemy);
    // Appends the next free number, so m_enemyOrder holds each of 0 to n - 1 once for n sprites
    // made. The shuffle in onTouchesBegan only swaps entries and so keeps this true.
    m_enemyOrder.push_back(static_cast<int>(m_enemyOrder.size()));
    addChild(enemy, kEnemyTag, kEnemyTag);
    return enemy.get();
}

void HomeLayer::initEnemy()
{
    for (int i = 0; i < kInitialEnemies; ++i) {
        makePooledEnemy();
    }
}

// Puts one enemy on the field with a sprite from the pool. Sprites are taken from the front and
// returned to the back, so they take turns; a new one is made only when the pool is empty, and if
// that fails the field has one enemy fewer.
void HomeLayer::createNewEnemy(const EnemyStruct& enemy)
{
    if (m_enemyPool.empty() && !makePooledEnemy()) {
        return;
    }
    engine::RefPtr<EnemySprite> sprite = m_enemyPool.front();
    m_enemyPool.erase(m_enemyPool.begin());
    sprite->stopAllActions();
    // update takes opacity 0 for a finished death. A reused sprite left at 0 would be recycled
    // again on the same pass, and the loop there would not end.
    sprite->setOpacity(255);
    sprite->setVisible(true);
    sprite->setType(enemy.type);
    sprite->setExp(enemy.exp);
    sprite->setID(static_cast<int>(enemy.id));
    m_positions->addObject(sprite.get());
    sprite->animate();
    m_activeEnemies.push_back(sprite);
}

// Sends the sprites back to the pool without removing them from the layer, unlike gameOver, which
// takes them off for good.
void HomeLayer::clearEnemies()
{
    for (auto* list : {&m_activeEnemies, &m_leavingEnemies}) {
        for (const engine::RefPtr<EnemySprite>& enemy : *list) {
            enemy->setVisible(false);
            enemy->stop();
            enemy->stopAllActions();
            m_positions->removeObject(enemy.get());
            m_enemyPool.push_back(enemy);
        }
        list->clear();
    }
}

void HomeLayer::enemyAfterDisappear(int id)
{
    auto found = std::find_if(m_leavingEnemies.begin(), m_leavingEnemies.end(),
                              [id](const engine::RefPtr<EnemySprite>& e) { return e->getID() == id; });
    if (found != m_leavingEnemies.end()) {
        m_enemyPool.push_back(*found);
        m_leavingEnemies.erase(found);
    }
}

// The type is changed before animate() so that the animation starts with the new one. Enemies that
// die during rare time stay rare too, since update hands the old sprite's type on to its
// successor.
void HomeLayer::gameLogicRareTimeBegin()
{
    for (const engine::RefPtr<EnemySprite>& enemy : m_activeEnemies) {
        enemy->setType(EnemyType::Rare);
        enemy->animate();
    }
}

void HomeLayer::gameLogicRareTimeEnd()
{
    for (const engine::RefPtr<EnemySprite>& enemy : m_activeEnemies) {
        enemy->setType(EnemyType::Normal);
        enemy->animate();
    }
}

void HomeLayer::update(float dt)
{
    if (m_fireBeat && m_fireBeat->isDown()) {
        const float floor = VisibleRect::bottom().y - m_fireBeat->getBoundingBox().size.height / 5;
        // The gauge sinks by ten times its speed per second, scaled by dt so that the frame rate
        // does not matter, and stops at its resting place.
        const float y = m_fireBeat->getPosition().y - m_fireBeat->getSpeed() * 10 * dt;
        m_fireBeat->setPositionY(std::max(y, floor));
    }
    // An enemy whose death fade has ended comes back at once at a new place, so the field keeps
    // its number of enemies.
    for (std::size_t i = 0; i < m_activeEnemies.size();) {
        // Holds its own reference, because the list's entry is erased below while the sprite's
        // values are still needed.
        engine::RefPtr<EnemySprite> enemy = m_activeEnemies[i];
        if (enemy->getOpacity() != 0) {
            ++i;
            continue;
        }
        enemy->stop();
        m_activeEnemies.erase(m_activeEnemies.begin() + static_cast<std::ptrdiff_t>(i));
        m_enemyPool.push_back(enemy);
        m_positions->removeObject(enemy.get());
        // The values are copied into an EnemyStruct before the call, since the pool may hand back
        // this very sprite. The newcomer goes to the end of the list and i is not advanced,
        // because after the erase it already points at the next enemy.
        createNewEnemy(
            EnemyStruct(enemy->getExp(), enemy->getType(), 0, static_cast<std::uint32_t>(enemy->getID())));
    }
}

// ---- Taps ---------------------------------------------------------------------------------------

namespace {

// The first digit after the point of `value` (finite, not negative) as a person reads the number:
// cut from its shortest decimal form, not from the binary value, which for 2.3 is 2.29999… and
// would give 2. The tap steps are floats, so a value that is exactly a float is read as that
// float (2.3f is 2.2999999523… as a double, and still reads 2.3).
int firstDecimalDigit(double value)
{
    // Infinity and NaN have no digits to read, and NaN would compare equal to nothing in the
    // search below.
    if (!std::isfinite(value)) {
        return 0;
    }
    // The range is tested first, because converting a double beyond the range of float is
    // undefined behaviour.
    const bool asFloat = std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()) &&
                         static_cast<double>(static_cast<float>(value)) == value;
    // The fewest significant digits that read back as the same number: its shortest decimal form,
    // as "d.ddde±x" (every C library writes and reads that the same way).
    char text[64] = "0e+00";
    // For 2.3 the first try gives 2e+00, which reads back as 2, and the second gives 2.3e+00,
    // which matches. Seventeen significant digits restore any double, so a match comes at
    // precision 16 at the latest.
    for (int precision = 0; precision <= std::numeric_limits<double>::max_digits10; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, value);
        const bool same = asFloat ? std::strtof(text, nullptr) == static_cast<float>(value)
                                  : std::strtod(text, nullptr) == value;
        if (same) {
            break;
        }
    }
    std::string digits;
    const char* exponent = text;
    for (; *exponent && *exponent != 'e'; ++exponent) {
        // Keeping the digits alone drops the decimal point, whichever character the C locale
        // writes for it.
        if (*exponent >= '0' && *exponent <= '9') {
            digits.push_back(*exponent);
        }
    }
    const int power = *exponent == 'e' ? std::atoi(exponent + 1) : 0;
    // The digits stand for d.ddd × 10^power: the first after the point is digit number power + 1.
    const int index = power + 1;
    // 12.4 has digits 124 and power 1, so index 2 gives 4. 500 has the single digit 5 and power 2,
    // so index 3 lies past the end and gives 0; 0.05 has power -2, and its negative index also
    // means 0.
    return index >= 0 && index < static_cast<int>(digits.size())
               ? digits[static_cast<std::size_t>(index)] - '0'
               : 0;
}

} // namespace

// Writes the EXP of one tap for the floating number, with fewer decimals the larger it is: two for
// the smallest raises, one below 1, and from 1 up one decimal that is left out when it is 0.
std::string HomeLayer::tapRaiseText(double raise)
{
    char text[64];
    // The limit lies just under 0.1 so that a raise falling slightly short of it, such as 0.0995,
    // reads 0.1 and not 0.10, while 0.05 keeps both its decimals.
    if (raise < 0.099) {
        std::snprintf(text, sizeof text, "%.02f", raise);
        return text;
    }
    if (raise < 1) {
        std::snprintf(text, sizeof text, "%.01f", raise);
        return text;
    }
    // From 1 up the number is cut, not rounded: 1234.56 becomes the grouped 1,234 and the digit 5,
    // so 1,234.5 is shown. 7.04 has the digit 0 and shows as 7.
    const double whole = std::trunc(raise);
    const int decimal = firstDecimalDigit(raise);
    std::string grouped = GameTypeHelper::formatNumber(whole, ',');
    if (decimal == 0) {
        return grouped;
    }
    std::snprintf(text, sizeof text, "%s.%d", grouped.c_str(), decimal);
    return text;
}

// The highest point the gauge can reach: for a gauge 330 high, 100 points above the bottom. Taps
// clamp to it and hitCountForGaugeHeight measures its bands from it, so both must use this one
// formula.
float HomeLayer::gaugeCeiling(float gaugeHeight)
{
    return VisibleRect::bottom().y + gaugeHeight / 3.3f;
}

int HomeLayer::hitCountForGaugeHeight(float y, float gaugeHeight)
{
    const float bottom = VisibleRect::bottom().y;
    // Tenths of the visible height, as long as the gauge reaches the top band's start at four
    // tenths; a gauge too short for that (the top of its climb is a third of its height above the
    // bottom, and a screen may be taller than the gauge is) shares its climb into four bands, so
    // its ceiling is the top band's start and a player tapping hard still hits five.
    const float reach = gaugeCeiling(gaugeHeight) - bottom;
    // On a screen 480 high, a gauge of 660 reaches 200 and the band is the smaller of 48 and 50,
    // so five hits start at 192. A gauge of 330 reaches 100, the band is 25, and five hits start
    // right at its ceiling.
    const float band = std::min(VisibleRect::getVisibleRect().size.height / 10, reach / 4);
    for (int n = 1; n < 5; ++n) {
        // With bands of 48 a gauge 100 points above the bottom passes the limits 48 and 96 but not
        // 144, so it hits three. A gauge resting below the bottom still hits one.
        if (y < bottom + band * static_cast<float>(n)) {
            return n;
        }
    }
    return 5;
}

// Handles each finger as a tap of its own: sound, gauge, EXP, floating number, then hits. Nothing
// happens while the party is dead, even if touch is still switched on.
void HomeLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches)
{
    if (!userData() || !userData()->getIsAlive()) {
        return;
    }
    for (engine::Touch* touch : touches) {
        // Touches on the tab bar or the advert are not attacks.
        if (touch->getLocation().y <= m_tapFloor) {
            continue;
        }
        CommonFunction::myEffectPlayWithFile(kAttackSound);
        if (!m_fireBeat) {
            continue;
        }
        if (!m_fireBeat->isUp()) {
            m_fireBeat->up();
        }
        // The gauge climbs before the hits are counted, so a tap already profits from its own
        // rise, and fast tapping outruns the fall in update.
        const float ceiling = gaugeCeiling(m_fireBeat->getBoundingBox().size.height);
        m_fireBeat->setPositionY(std::min(m_fireBeat->getPosition().y + m_fireBeat->getSpeed(), ceiling));

        const double raise = logic()->handleUserTap();
        if (!m_player) {
            continue;
        }
        if (raise > 0) {
            const std::string text = tapRaiseText(raise);
            // The spread grows with the text. For a one-character text it is 20: x starts 10
            // points left to 9 points right of the hero, and y runs from 15 to 6 points below his
            // lower edge. The text is not empty here, so the remainders below do not divide by
            // zero.
            const std::uint32_t spread = 20 * static_cast<std::uint32_t>(text.size());
            const std::uint32_t r1 = engine::Random::arc4random();
            const std::uint32_t r2 = engine::Random::arc4random();
            // Whole-number halves and quarters, as the spread is counted in whole points.
            const std::uint32_t half = spread / 2;
            const std::uint32_t quarter = spread / 4;
            const std::uint32_t rise = (r2 % spread) / 2;
            // Each part is turned into a float before the subtraction; in unsigned arithmetic a
            // draw smaller than the half would wrap round to a huge number.
            const float x =
                m_player->getPosition().x + static_cast<float>(r1 % spread) - static_cast<float>(half);
            const float y = m_player->getBoundingBox().getMinY() - 10 + static_cast<float>(rise) -
                            static_cast<float>(quarter);
            // The spread may reach below the hero's feet, onto the button row: the whole spread
            // then starts higher, by as much as its lowest start would sink into the row.
            const float lowest = m_player->getBoundingBox().getMinY() - 10 - static_cast<float>(quarter);
            // Measured from the lowest possible start and not from this draw, so all the numbers
            // rise by the same amount and keep their scatter instead of gathering on one line.
            const float lift = std::max(0.0f, getButtonRowTop() + kFloatClearance - lowest);
            m_floatLabels->start(text, engine::Vec2(x, y + lift));
        }
        // Shuffles the first eight entries by swapping each with a random one at or before it. At
        // most five are used below, and as the entries differ, no enemy is hit twice by one tap.
        for (std::size_t k = 1; k < 8 && k < m_enemyOrder.size(); ++k) {
            std::swap(m_enemyOrder[k],
                      m_enemyOrder[static_cast<std::size_t>(engine::Random::lrand48()) % (k + 1)]);
        }
        const int hits =
            hitCountForGaugeHeight(m_fireBeat->getPosition().y, m_fireBeat->getBoundingBox().size.height);
        for (int i = 0; i < hits && static_cast<std::size_t>(i) < m_enemyOrder.size(); ++i) {
            const std::size_t k = static_cast<std::size_t>(m_enemyOrder[static_cast<std::size_t>(i)]);
            // The order counts every sprite made, the list only those on the field. With five
            // enemies active and the order starting 6, 1, 4, three hits strike numbers 1 and 4 and
            // the 6 is passed over.
            if (k < m_activeEnemies.size()) {
                m_activeEnemies[k]->damaged();
            }
        }
    }
}

void HomeLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches)
{
    (void)touches;
    if (m_fireBeat) {
        // One lifted finger starts the fall even if others still rest on the screen; the next tap
        // sends the gauge up again.
        m_fireBeat->down();
    }
}

void HomeLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches)
{
    onTouchesEnded(touches);
}

// ---- Buttons ------------------------------------------------------------------------------------

void HomeLayer::initButtons()
{
    auto make = [this](const char* frame, void (HomeLayer::*action)(), int tag) {
        engine::RefPtr<CustomButton> button =
            CustomButton::create(frame, [this, action](engine::Ref*) { (this->*action)(); });
        if (button) {
            button->setTag(tag);
        }
        return button;
    };
    engine::RefPtr<CustomButton> shop = make(kShopButtonFrame, &HomeLayer::fellowCallback, kFellowButtonTag);
    engine::RefPtr<CustomButton> editing =
        make("main_btn_editing.png", &HomeLayer::formationCallback, kFormationButtonTag);
    engine::RefPtr<CustomButton> devil = make("main_btn_devil.png", &HomeLayer::bossCallback, kBossButtonTag);
    engine::RefPtr<CustomButton> cave = make("main_btn_cave.png", &HomeLayer::gambleCallback, kCaveButtonTag);
    engine::RefPtr<CustomButton> ad = make("main_btn_ad.png", &HomeLayer::adCallback, kAdButtonTag);
    // Without all five buttons no menu is added at all; the methods that look it up by tag find
    // nothing and return.
    if (!shop || !editing || !devil || !cave || !ad) {
        return;
    }
    // The row's foot is 10 points above the tap floor, the same gap getButtonRowTop counts on.
    // Shop and formation are laid out from the left edge, and boss, cave and advert from the right
    // edge inwards, each 10 points from its neighbour.
    const float y = m_tapFloor + 10 + shop->getContentSize().height / 2;
    shop->setPosition(shop->getContentSize().width / 2 + 10, y);
    editing->setPosition(1.5f * shop->getContentSize().width + 20, y);
    devil->setPosition(m_fieldSize.width - 10 - devil->getContentSize().width / 2, y);
    cave->setPosition(devil->getBoundingBox().getMinX() - 10 - cave->getContentSize().width / 2, y);
    ad->setPosition(cave->getBoundingBox().getMinX() - 10 - ad->getContentSize().width / 2, y);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({shop, editing, cave, devil, ad});
    // With the menu at the origin, the buttons' positions are in the layer's own points, as the
    // tap floor and the party are.
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kMenuTag, kMenuTag);
    checkDisPlayOfFomation();
}

void HomeLayer::fellowCallback()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    disableTouch();
    TableViewLayer::sharedLayer()->showFellowTableView();
}

void HomeLayer::formationCallback()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    disableTouch();
    TableViewLayer::sharedLayer()->showFormationTableView();
}

void HomeLayer::gambleCallback()
{
    // Set before the cave opens, so that a death or revival it brings about is held back by
    // gameLogicDidChangeAliveStatus until gambleViewDidHide.
    m_caveOpen = true;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    disableTouch();
    TableViewLayer::sharedLayer()->showGambleLayer();
}

// The one button that does not lock the field, as no callback of this class would unlock it after
// the promotion.
void HomeLayer::adCallback()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    EngineExt::NativeInterface::showAppliPromotion();
}

void HomeLayer::bossCallback()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    const float width = VisibleRect::getVisibleRect().size.width * 0.7f;
    // The height follows from the width in a fixed proportion: on a screen 320 wide the box is 224
    // wide and about 132 high.
    engine::RefPtr<PopUpLayer> question = PopUpLayer::create(
        VisibleRect::center(), engine::Size(width, width * 236 / 401), kBossQuestion, true);
    if (question) {
        question->setDelegate(this);
        addChild(question, kBossQuestionTag, kBossQuestionTag);
    }
    disableTouch();
}

bool HomeLayer::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    if (box->getTag() != kBossQuestionTag) {
        return true;
    }
    // Leaves the logic's list before the scene changes, so that no event alters this field or its
    // music during the two-second wipe. The touch lock set by bossCallback is not lifted here.
    logic()->removeObserver(this);
    m_observing = false;
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kEncountSound);
    engine::RefPtr<engine::Scene> battle = BattleScene::scene(userData()->getKilledBossLevel());
    if (battle) {
        engine::Director::getInstance()->replaceScene(
            RadialWipeTransitionCounterClockwise::create(2.0f, battle));
    }
    return true;
}

bool HomeLayer::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    enableTouch();
    return true;
}

void HomeLayer::fellowViewDidHide()
{
    // Tested before the advert as well as before the unlocking, so a table closed during the
    // ending brings up neither.
    if (m_gameOver) {
        return;
    }
    EngineExt::NativeInterface::showAdSplash(180);
    enableTouch();
}

void HomeLayer::formationViewDidHide()
{
    if (!m_gameOver) {
        enableTouch();
    }
}

void HomeLayer::gambleViewDidHide()
{
    // Cleared even during the ending, so the flag does not outlast the cave.
    m_caveOpen = false;
    if (m_gameOver) {
        return;
    }
    enableTouch();
    // Catches up with the change of life that was held back while the cave was open. It comes
    // after enableTouch, because dead() then switches the menu off again for its dialog.
    if (userData()->getIsAlive()) {
        alive();
    } else {
        dead();
    }
}

void HomeLayer::iAPLayerDidHide()
{
    // The shop can close during the ending (it was open when the time ran out): the field stays
    // locked then, or the Demon King button would come back to life.
    if (m_gameOver) {
        return;
    }
    // Still dead after the shop: the revival dialog comes back and touch stays locked. Otherwise
    // leftover dialogs go before the field is unlocked.
    if (!userData()->getIsAlive()) {
        showDeadLayer();
    } else {
        hideDeadLayer();
        enableTouch();
    }
}

// Switches the menu and also each button, greying the buttons. showDeadLayer and hideDeadLayer
// switch the menu alone, so buttons turned off here stay off when a dialog goes.
void HomeLayer::setMenuEnabled(bool enabled)
{
    auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag));
    if (!menu) {
        return;
    }
    menu->setEnabled(enabled);
    for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child.get())) {
            item->setEnabled(enabled);
            item->setColor(enabled ? kWhite : kGrey);
        }
    }
}

void HomeLayer::enableTouch()
{
    if (m_gameOver) {
        return;
    }
    setTouchEnabled(true);
    setMenuEnabled(true);
}

void HomeLayer::disableTouch()
{
    setTouchEnabled(false);
    setMenuEnabled(false);
}

// ---- Item icons ---------------------------------------------------------------------------------

void HomeLayer::initItemIcon()
{
    // The icons hang under the advert and the HUD, whose published height must be known by the
    // time this runs.
    const float top = VisibleRect::top().y - CommonFunction::getAdHeight() -
                      GlobalParam::sharedInstance()->getHUDHeight() - 5;
    const float centre = VisibleRect::center().x;
    engine::IntDictionary* items = ModelManager::sharedManager()->getItemsDictionary();
    if (!items) {
        return;
    }
    float x = centre;
    int index = 0;
    for (const auto& entry : *items) {
        engine::RefPtr<ItemIcon> icon = ItemIcon::createWithID(static_cast<int>(entry.first));
        if (!icon) {
            continue;
        }
        const engine::Size size = icon->getContentSize();
        switch (icon->getType()) {
        case ItemType::Click: x = centre - size.width - 7.5f; break;
        case ItemType::Offline: x = centre - size.width - 2.5f; break;
        case ItemType::Online: x = centre + size.width + 2.5f; break;
        case ItemType::StopClock: x = centre + size.width + 7.5f; break;
        default: break;
        }
        icon->setPosition(x, top - size.height / 2 - 5);
        // The icons start invisible; showItemIconWithIndex makes them appear. Their x here is just
        // a starting value, as reLayoutItemIcon places up to four shown icons afresh.
        icon->setOpacity(0);
        // The number rises only for icons really made, in step with the push below, so an icon's
        // index is its slot in m_allItemIcons. Showing and hiding rely on that.
        icon->setIndex(index++);
        addChild(icon, kItemIconTag, kItemIconTag);
        m_allItemIcons.push_back(icon.get());
    }
}

ItemIcon* HomeLayer::itemIconForID(int itemID) const
{
    for (ItemIcon* icon : m_allItemIcons) {
        if (icon->getID() == itemID) {
            return icon;
        }
    }
    return nullptr;
}

void HomeLayer::gameLogicDidChangeItemInfo(int itemID)
{
    ItemIcon* icon = itemIconForID(itemID);
    if (!icon || icon->getIndex() < 0) {
        return;
    }
    // Asks the user data whether the item is owned, so one callback serves both a new item and one
    // that has run out.
    if (userData()->isHaveItem(itemID)) {
        showItemIconWithIndex(icon->getIndex());
    } else {
        hideItemIconWithIndex(icon->getIndex());
    }
    reLayoutItemIcon();
}

void HomeLayer::showItemIconWithIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_allItemIcons.size()) {
        return;
    }
    ItemIcon* icon = m_allItemIcons[static_cast<std::size_t>(index)];
    // An item bought again while it lasts keeps its one place in the row.
    if (std::find(m_shownItemIcons.begin(), m_shownItemIcons.end(), icon) != m_shownItemIcons.end()) {
        return;
    }
    m_shownItemIcons.push_back(icon);
    icon->appear();
}

void HomeLayer::hideItemIconWithIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_allItemIcons.size()) {
        return;
    }
    ItemIcon* icon = m_allItemIcons[static_cast<std::size_t>(index)];
    icon->disappear();
    // Does nothing to the row if the icon was not in it, so hiding twice leaves the others as they
    // are.
    m_shownItemIcons.erase(std::remove(m_shownItemIcons.begin(), m_shownItemIcons.end(), icon),
                           m_shownItemIcons.end());
}

// Spreads the shown icons round the centre in the order they came: the first two take the outer
// places and later ones fill the middle. With four icons 40 wide and the centre at 160, they stand
// at 95, 225, 137.5 and 182.5. An empty row needs nothing.
void HomeLayer::reLayoutItemIcon()
{
    const float c = VisibleRect::center().x;
    const std::vector<ItemIcon*>& shown = m_shownItemIcons;
    auto w = [&shown](std::size_t i) { return shown[i]->getContentSize().width; };
    switch (shown.size()) {
    case 1: shown[0]->setPositionX(c); break;
    case 2:
        shown[0]->setPositionX(c - w(0) / 2 - 5);
        shown[1]->setPositionX(c + w(1) / 2 + 5);
        break;
    case 3:
        shown[0]->setPositionX(c - w(0) - 5);
        shown[1]->setPositionX(c + w(1) + 5);
        shown[2]->setPositionX(c);
        break;
    case 4:
        shown[0]->setPositionX(c - 1.5f * w(0) - 5);
        shown[1]->setPositionX(c + 1.5f * w(1) + 5);
        shown[2]->setPositionX(c - w(2) / 2 - 2.5f);
        shown[3]->setPositionX(c + w(3) / 2 + 2.5f);
        break;
    default: break;
    }
}

// ---- Death and revival --------------------------------------------------------------------------

std::string HomeLayer::deadText(int seconds, bool byItem)
{
    const std::string left = GameTypeHelper::formatTimeToSecondAndMinuteAndHour(seconds);
    char text[512];
    // The herb goes before gold, in the same order in which deadShouldRemoveByClickCancel spends
    // them, so the text names what the button will use.
    if (byItem) {
        std::snprintf(text, sizeof text, kDeadTextByItem, left.c_str());
    } else {
        const std::string price = GameTypeHelper::formatNumber(static_cast<double>(kRevivalPrice), ',');
        std::snprintf(text, sizeof text, kDeadTextByGold, left.c_str(), price.c_str());
    }
    return text;
}

void HomeLayer::gameLogicDidChangeAliveStatus(bool isAlive)
{
    // The cave dialog shows its own result; the field follows when it closes.
    if (m_caveOpen) {
        return;
    }
    if (isAlive) {
        alive();
    } else {
        dead();
    }
}

// During the ending the dialog is left out, but the music and the effects still stop and the party
// still falls. The enemies stay on the field with their effects off, ready for alive() to start
// them again.
void HomeLayer::dead()
{
    if (!m_gameOver) {
        showDeadLayer();
    }
    CommonFunction::stopBackPlayMusic();
    if (m_player) {
        m_player->die();
    }
    for (auto& entry : m_fellows) {
        entry.second->die();
    }
    for (const engine::RefPtr<EnemySprite>& enemy : m_activeEnemies) {
        enemy->stopEffect();
    }
}

// Brings the field back after a revival, and also serves active() and gambleViewDidHide, so it
// must work when the party was alive already. Closing the dialogs here is what removes a revival
// dialog whose button returned false.
void HomeLayer::alive()
{
    hideDeadLayer();
    TableViewLayer::sharedLayer()->hideIAPLayer();
    CommonFunction::myBackgroundMusicPlayWithFile(kBattleMusic, true);
    if (m_player) {
        m_player->animate();
        m_player->attack();
    }
    for (auto& entry : m_fellows) {
        entry.second->animate();
        entry.second->attack(engine::Float::create(getFellowAngle(entry.first)).get());
    }
    // Emptied first, because showItemIconWithIndex passes over icons already in the row. Rebuilt
    // this way, each owned item appears again, in the order of the dictionary, and the rest are
    // hidden.
    m_shownItemIcons.clear();
    if (engine::IntDictionary* items = ModelManager::sharedManager()->getItemsDictionary()) {
        for (const auto& entry : *items) {
            ItemIcon* icon = itemIconForID(static_cast<int>(entry.first));
            if (!icon || icon->getIndex() < 0) {
                continue;
            }
            if (userData()->isHaveItem(icon->getID())) {
                showItemIconWithIndex(icon->getIndex());
            } else {
                hideItemIconWithIndex(icon->getIndex());
            }
        }
    }
    reLayoutItemIcon();
    for (const engine::RefPtr<EnemySprite>& enemy : m_activeEnemies) {
        enemy->startEffect();
    }
}

// Opens the revival dialog under kDeadLayerTag, by which the countdown finds it and hideDeadLayer
// removes it. It sits a tenth of the screen's height above the centre.
void HomeLayer::showDeadDialog(const std::string& text, engine::Size size)
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    engine::RefPtr<DeadLayer> box = DeadLayer::create(
        engine::Vec2(VisibleRect::center().x, VisibleRect::center().y + visible.size.height / 10), size, text,
        false);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    addChild(box, kDeadLayerTag, kDeadLayerTag);
    box->show();
}

void HomeLayer::showDeadLayer()
{
    // A second call while a dialog is up does nothing, so dead() and iAPLayerDidHide can both ask
    // for one without stacking two.
    if (!userData() || userData()->getIsAlive() || getChildByTag(kDeadLayerTag)) {
        return;
    }
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    showDeadDialog(deadText(logic()->getDeadRemainingTime(), logic()->isCanReviveByItem()),
                   engine::Size(visible.width * 0.8f, visible.height / 2.8f));
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag))) {
        menu->setEnabled(false);
    }
}

// The whole text is made again at each step, so a herb gained in the meantime changes the offer
// from gold to herb. Without a dialog there is nothing to update.
void HomeLayer::gameLogicDidChangeDeadCountDown(int seconds)
{
    if (auto* box = dynamic_cast<DeadLayer*>(getChildByTag(kDeadLayerTag))) {
        box->updateTextWithString(deadText(seconds, logic()->isCanReviveByItem()));
    }
}

void HomeLayer::hideDeadLayer()
{
    removeChildByTag(kDeadLayerTag);
    removeChildByTag(kNoGoldLayerTag);
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kMenuTag))) {
        menu->setEnabled(true);
    }
}

// Answers for two dialogs: if the gold question is up, its refusal reopens the revival dialog;
// otherwise this is the revival button, which tries the herb, then gold, and if neither will do
// asks about buying gold. True lets the dialog go; false keeps it until alive() clears it.
bool HomeLayer::deadShouldRemoveByClickCancel(DeadLayer* box)
{
    (void)box;
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    if (getChildByTag(kNoGoldLayerTag)) {
        // "No" to buying gold: back to the revival dialog.
        showDeadDialog(deadText(logic()->getDeadRemainingTime(), logic()->isCanReviveByItem()),
                       engine::Size(visible.width * 0.75f, visible.height / 3));
        return true;
    }
    // The dialog goes when the party comes alive.
    if (logic()->isCanReviveByItem()) {
        logic()->reviveByItem();
        return false;
    }
    if (logic()->isCanReviveByGold()) {
        logic()->reviveByGold();
        return false;
    }
    const engine::Rect area = VisibleRect::getVisibleRect();
    engine::RefPtr<DeadLayer> noGold = DeadLayer::create(
        engine::Vec2(VisibleRect::center().x, VisibleRect::center().y + area.size.height / 10),
        engine::Size(visible.width * 0.7f, 115), kNoGoldText, true);
    if (noGold) {
        noGold->setDelegate(this);
        addChild(noGold, kNoGoldLayerTag, kNoGoldLayerTag);
        noGold->show();
    }
    return true;
}

// Leads to the shop. hideDeadLayer removes the dialogs itself, hence the false. It switches the
// menu on again, but the buttons disabled by disableTouch stay disabled until iAPLayerDidHide.
bool HomeLayer::deadShouldRemoveByClickOK(DeadLayer* box)
{
    (void)box;
    disableTouch();
    TableViewLayer::sharedLayer()->showIAPLayer();
    hideDeadLayer();
    return false;
}

void HomeLayer::deadAfterShow(DeadLayer* box)
{
    (void)box;
}

void HomeLayer::onEnter()
{
    engine::LayerColor::onEnter();
    UserDataModel* user = userData();
    // A party that died 20 seconds ago gets the advert two seconds after the field comes up; one
    // that died five minutes ago does not.
    if (user && !user->getIsAlive() &&
        engine::Clock::milliseconds() - user->getLastDiedTime() < kDeadAdvertWindowMs) {
        scheduleOnce(&HomeLayer::showAdsSplashDead, 2.0f);
    }
}

void HomeLayer::onExit()
{
    logic()->removeObserver(this);
    // Cleared together with the removal, so the destructor does not repeat it.
    m_observing = false;
    engine::LayerColor::onExit();
}

void HomeLayer::showAdsSplashDead(float dt)
{
    (void)dt;
    EngineExt::NativeInterface::showAdSplashDead();
}

// ---- Activation ---------------------------------------------------------------------------------

void HomeLayer::active()
{
    setVisible(true);
    PrivateUserDefault::setLastSceneIndex(SceneIndex::Home, BossType::None);
    EngineExt::NativeInterface::showIconAd(1, true);
    UserDataModel* user = userData();
    const bool isAlive = user && user->getIsAlive();
    logic()->addObserver(this);
    m_observing = true;
    TableViewLayer::sharedLayer()->addObserver(this);
    // A boss question left open from before keeps the field locked until it is answered.
    if (getChildByTag(kBossQuestionTag)) {
        disableTouch();
    } else {
        enableTouch();
    }
    const int level = user ? user->getFieldLevel() : 0;
    // The picture is looked up only when the level differs from the one last recorded, so coming
    // back to the tab usually changes nothing.
    if (level != m_backgroundLevel && m_background) {
        FieldModel* field = ModelManager::sharedManager()->modelForFieldLevel(level);
        engine::SpriteFrame* frame =
            field
                ? engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(field->getBackgroundBattle())
                : nullptr;
        if (frame) {
            m_background->setDisplayFrame(frame);
        }
        m_background->setUserObject(engine::Integer::create(level));
        m_backgroundLevel = level;
    }
    // The field is emptied before it is filled from the user data; otherwise a second active()
    // without a deactive() between would double the enemies.
    clearEnemies();
    if (user) {
        for (const EnemyStruct& enemy : user->getEnemyInScreen()) {
            createNewEnemy(enemy);
        }
    }
    gameLogicDidChangePartyInfo();
    checkDisPlayOfFomation();
    // Comes last, because alive() and dead() set the poses and effects of the fellows and enemies
    // just created.
    if (isAlive) {
        alive();
    } else {
        dead();
    }
}

// Leaves the lists of the logic and the tables before clearing up, so no callback from them
// reaches a half-cleared field. The fellows are only stopped, since active() builds them anew.
void HomeLayer::deactive()
{
    CommonFunction::stopBackPlayMusic();
    logic()->removeObserver(this);
    m_observing = false;
    if (TableViewLayer* host = TableViewLayer::getExistingLayer()) {
        host->removeObserver(this);
        host->hideIAPLayer();
    }
    // Comes before hideDeadLayer, which turns the menu itself back on; the buttons are by then
    // disabled one by one.
    disableTouch();
    if (m_player) {
        m_player->stopAllActions();
    }
    for (auto& entry : m_fellows) {
        entry.second->stopAllActions();
    }
    clearEnemies();
    hideDeadLayer();
    setVisible(false);
}

// Sets the music to match the party's state, and leaves it alone when sound is off or no time
// remains.
void HomeLayer::checkSound()
{
    if (!PrivateUserDefault::getSound() || !userData() || userData()->getRemainingTime() <= 0) {
        return;
    }
    if (userData()->getIsAlive()) {
        CommonFunction::myBackgroundMusicPlayWithFile(kBattleMusic, true);
    } else {
        CommonFunction::stopBackPlayMusic();
    }
}

// Readies the field for the ending: the open boss question goes, the party is restored and the
// enemies leave.
void HomeLayer::gameOver()
{
    removeChildByTag(kBossQuestionTag);
    // From here on enableTouch does nothing, dead() shows no dialog, and the callbacks of closing
    // views return early.
    m_gameOver = true;
    if (m_player) {
        m_player->restore();
    }
    for (auto& entry : m_fellows) {
        entry.second->restore();
    }
    for (auto* list : {&m_activeEnemies, &m_leavingEnemies}) {
        for (const engine::RefPtr<EnemySprite>& enemy : *list) {
            enemy->stop();
            enemy->stopAllActions();
            m_positions->removeObject(enemy.get());
            // Taken off the layer and not returned to the pool. With the active list empty, update
            // finds nobody to replace and the field stays without enemies.
            enemy->removeFromParent();
        }
        list->clear();
    }
}

engine::Vec2 HomeLayer::getPlayerPosition() const
{
    // Without a hero sprite the circle's centre is given, so callers still get a point on the
    // field.
    return m_player ? m_player->getPosition() : m_partyCentre;
}
