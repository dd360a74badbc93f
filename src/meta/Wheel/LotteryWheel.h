#pragma once
// The prize wheel's disc: builds one drawn piece per configured piece, picks a piece by
// weighted chance and turns the disc so the picked piece stops under the pointer, ticking
// once per piece passed.
//
// Angles: piece i sits at pieceAngle * i + 157.5 on the disc, the disc rests at 22.5, and a
// spin turns it by -(pieceAngle * i + 360 * spinNumber), which leaves piece i at 180 (the
// pointer) whatever the disc's angle was before the reset.
#include <functional>
#include <random>
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/DataManager.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace engine
class UILotteryPiece;
class UISpinWheelPopup;

class LotteryWheel : public engine::Component {
    ENGINE_COMPONENT(LotteryWheel)
public:
    std::vector<engine::Ref<UILotteryPiece>> uiLotteryPieces;  // wheel order
    engine::BoundEvent onTheLineCollision;  // a piece border passed the pointer
    engine::Ref<engine::Transform> pickerWheelTransform;
    engine::Ref<engine::Transform> wheelCircle;  // the turning disc
    engine::PrefabRef piecePrefab;               // template of a drawn piece
    engine::Ref<engine::Transform> wheelPiecesParent;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> tickAudioClip;
    float volume = 0.5f;
    float pitch = 1;
    int spinNumber = 8;        // full turns added to every spin
    float spinDuration = 2;    // seconds
    float wheelSize = 1;

    static constexpr float kFixOffset = 157.5f;  // added to every piece's placement, degrees
    static constexpr float kRestAngle = 22.5f;   // the disc's angle before a spin, degrees

    // Builds the pieces once (the popup's first start or its pre-warm).
    void Init(UISpinWheelPopup* popup);
    bool IsInited() const { return inited_; }
    void Spin();
    void OnSpinStart(std::function<void()> action) { _onSpinStartEvent = std::move(action); }
    void OnSpinEnd(std::function<void(const LotteryPiece&)> action) { _onSpinEndEvent = std::move(action); }
    bool IsSpinning() const { return _isSpinning; }
    void ResetSpinWheel();
    // True when a skin piece shows a skin the player already owns.
    bool CheckSkinExisted() const;
    // A uniform pick among the non-skin pieces (what a skin slot pays when no skin is left).
    LotteryPiece GetCurrencyPiece();
    // The first i with r * total <= weight(i), r uniform in [0, 1); 0 when none.
    int GetRandomPieceIndex();
    // The same rule for a given r, for the pick and its tests.
    int PieceIndexFor(double r) const;
    // The index a spin lands on for a given draw: a zero-chance pick is replaced by a uniform
    // one among the non-zero pieces (`uniform` in [0, 1)).
    int ResolvePick(int index, double uniform) const;
    float PieceAngle() const { return _pieceAngle; }
    float HalfPieceAngle() const { return _halfPieceAngle; }
    double AccumulatedWeight() const { return _accumulatedWeight; }
    std::vector<LotteryPiece>& Pieces() { return *_wheelPieces; }
    // Ticks played in the current or last spin.
    int TickCount() const { return ticks_; }
    // Draws from this wheel's own generator (seeded at creation).
    double NextDouble();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<LotteryWheel>& t);

private:
    void Tick(float angle);
    std::vector<LotteryPiece>* _wheelPieces = nullptr;
    UISpinWheelPopup* _uiSpinWheelPopup = nullptr;
    std::function<void()> _onSpinStartEvent;
    std::function<void(const LotteryPiece&)> _onSpinEndEvent;
    bool _isSpinning = false;
    int _piecesMin = 2, _piecesMax = 12;
    float _pieceAngle = 0, _halfPieceAngle = 0;
    double _accumulatedWeight = 0;
    std::mt19937_64 _rand;
    std::vector<int> _nonZeroChancesIndices;
    bool inited_ = false;
    // Tick bookkeeping of the running spin.
    float prevAngle_ = 0, currentAngle_ = 0, spun_ = 0;
    bool onTheLine_ = false;
    int ticks_ = 0;
};
