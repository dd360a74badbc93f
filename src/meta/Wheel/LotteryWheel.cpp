/*
 * Lays the prize pieces round a disc, picks one by weight and turns the disc to it. Init must come
 * first: it links to DataManager's piece list, draws the pieces and stores the running weights
 * that the pick reads. Spin chooses the winner before anything moves, so the tween merely shows a
 * result already settled, while Tick follows its angle to count borders. When the tween completes,
 * the drawn piece is asked for the prize, which goes to the end handler. Handlers serve one spin
 * and have to be set again for the next.
 */
#include "meta/Wheel/LotteryWheel.h"

#include <chrono>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "meta/Wheel/UILotteryPiece.h"

void LotteryWheel::Reflect(engine::TypeBuilder<LotteryWheel>& t) {
    t.Field("onTheLineCollision", &LotteryWheel::onTheLineCollision)
        .Field("pickerWheelTransform", &LotteryWheel::pickerWheelTransform)
        .Field("wheelCircle", &LotteryWheel::wheelCircle)
        .Field("piecePrefab", &LotteryWheel::piecePrefab)
        .Field("wheelPiecesParent", &LotteryWheel::wheelPiecesParent)
        .Field("audioSource", &LotteryWheel::audioSource)
        .Field("tickAudioClip", &LotteryWheel::tickAudioClip)
        .Field("volume", &LotteryWheel::volume)
        .Field("pitch", &LotteryWheel::pitch)
        .Field("spinNumber", &LotteryWheel::spinNumber)
        .Field("spinDuration", &LotteryWheel::spinDuration)
        .Field("wheelSize", &LotteryWheel::wheelSize);
}

void LotteryWheel::Awake() {
    // Seeded from the clock, as a prize should be; the engine's seed keeps bot runs repeatable.
    const uint64_t clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    _rand.seed(engine::Application::isHeadless() ? static_cast<uint64_t>(engine::Random::Range(0, 1 << 30)) : clock);
}

double LotteryWheel::NextDouble() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(_rand);
}

// Later calls return at once, so the pieces are neither drawn twice nor given new weights.
void LotteryWheel::Init(UISpinWheelPopup* popup) {
    if (inited_) return;
    inited_ = true;
    _uiSpinWheelPopup = popup;
    // This is the address of DataManager's own list, and each drawn piece keeps a pointer into it,
    // so the list must not be resized afterwards. It is set before the pieces are built because a
    // skin slot may call GetCurrencyPiece during its own Init.
    _wheelPieces = &DataManager::Instance()->GetLotteryPieces();
    std::vector<LotteryPiece>& pieces = *_wheelPieces;
    const int count = static_cast<int>(pieces.size());
    if (count < _piecesMin || count > _piecesMax)
        engine::Debug::LogError("The wheel's pieces count must be between " + std::to_string(_piecesMin) + " and " +
                                std::to_string(_piecesMax) + ", not " + std::to_string(count));
    // Eight pieces give 45 degrees each and a half angle of 22.5. An empty list gives 0, which
    // avoids a division by zero and makes Tick return early.
    _pieceAngle = count > 0 ? static_cast<float>(360 / count) : 0;
    _halfPieceAngle = _pieceAngle / 2;

    engine::Transform* parent = wheelPiecesParent ? wheelPiecesParent.get() : transform();
    for (int i = 0; i < count; ++i) {
        if (!piecePrefab) break;
        engine::GameObject* go = piecePrefab.Instantiate(parent);
        auto* piece = go->GetComponent<UILotteryPiece>();
        piece->Init(this, &pieces[i]);
        uiLotteryPieces.emplace_back(piece);
        go->transform()->setLocalPosition(engine::Vector3(0));
        go->transform()->setLocalEulerAngles(engine::Vector3(0, 0, _pieceAngle * i + kFixOffset));
    }

    // Each weight is the running sum of the chances so far: chances 10, 0, 30 become weights 10,
    // 10, 40, with a total of 40.
    _accumulatedWeight = 0;
    _nonZeroChancesIndices.clear();
    for (int i = 0; i < count; ++i) {
        _accumulatedWeight += pieces[i].chance;
        pieces[i].weight = _accumulatedWeight;
        pieces[i].index = i;
        if (pieces[i].chance > 0) _nonZeroChancesIndices.push_back(i);
    }
    if (_nonZeroChancesIndices.empty()) engine::Debug::LogError("You can't set all pieces chance to zero");

    if (audioSource) {
        audioSource->clip = tickAudioClip;
        audioSource->volume = volume;
        audioSource->pitch = pitch;
    }
}

// With weights 10, 10, 40, r = 0.5 gives 20 and picks index 2, while r = 0.25 gives 10 and picks
// index 0. A zero-chance piece has the same weight as the one before it, so the search stops
// earlier; at the front of the list it can still be hit when r is exactly 0, which ResolvePick
// handles.
int LotteryWheel::PieceIndexFor(double r) const {
    if (!_wheelPieces) return 0;
    const std::vector<LotteryPiece>& pieces = *_wheelPieces;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (r * _accumulatedWeight <= pieces[i].weight) return static_cast<int>(i);
    return 0;
}

int LotteryWheel::GetRandomPieceIndex() {
    return PieceIndexFor(NextDouble());
}

// The index must be valid for a non-empty list. If all chances are zero there is nothing to swap
// to and the index is kept.
int LotteryWheel::ResolvePick(int index, double uniform) const {
    if (!_wheelPieces || _wheelPieces->empty()) return 0;
    if ((*_wheelPieces)[index].chance == 0 && !_nonZeroChancesIndices.empty()) {
        // Three candidates and a draw of 0.5 give 1.5, cut to slot 1. The min keeps the slot in
        // range should the product reach the size.
        const size_t k = std::min(_nonZeroChancesIndices.size() - 1,
                                  static_cast<size_t>(uniform * static_cast<double>(_nonZeroChancesIndices.size())));
        return _nonZeroChancesIndices[k];
    }
    return index;
}

void LotteryWheel::ResetSpinWheel() {
    if (wheelCircle) wheelCircle->setLocalEulerAngles(engine::Vector3(0, 0, kRestAngle));
}

bool LotteryWheel::CheckSkinExisted() const {
    for (const auto& piece : uiLotteryPieces)
        if (piece && piece->rewardType == LotteryRewardType::HoleSkin && piece->ShowsOwnedSkin()) return true;
    return false;
}

// Returns a copy, or a default piece if the list has no currency entry. The draw uses the engine's
// generator, not _rand.
LotteryPiece LotteryWheel::GetCurrencyPiece() {
    std::vector<const LotteryPiece*> currency;
    if (_wheelPieces)
        for (const LotteryPiece& p : *_wheelPieces)
            if (p.IsCurrencyReward()) currency.push_back(&p);
    if (currency.empty()) return LotteryPiece{};
    return *currency[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(currency.size())))];
}

void LotteryWheel::Spin() {
    if (_isSpinning || !_wheelPieces || _wheelPieces->empty()) return;
    // Set before the start handler runs, so IsSpinning is already true inside it.
    _isSpinning = true;
    if (_onSpinStartEvent) _onSpinStartEvent();

    const int index = ResolvePick(GetRandomPieceIndex(), NextDouble());
    // With 45-degree pieces, 8 turns and index 3 this is 135 + 2880 = 3015. From 22.5 the disc
    // ends at -2992.5, and piece 3, placed at 292.5, lands on -2700, which is the same as 180.
    const float turn = _pieceAngle * index + 360.0f * spinNumber;

    // The landing sum holds when the disc starts at kRestAngle, so ResetSpinWheel has to run
    // before Spin.
    const float start = wheelCircle ? wheelCircle->localEulerAngles().z : kRestAngle;
    prevAngle_ = currentAngle_ = start;
    onTheLine_ = false;
    ticks_ = 0;
    spun_ = 0;
    engine::Ref<LotteryWheel> self(this);
    engine::Tweens::To([self] { return self ? self->spun_ : 0.0f; },
                       [self, start](float v) {
                           if (!self) return;
                           self->spun_ = v;
                           if (self->wheelCircle) self->wheelCircle->setLocalEulerAngles(engine::Vector3(0, 0, start - v));
                           self->Tick(start - v);
                       },
                       turn, spinDuration)
        .SetEase(engine::Ease::InOutQuart)
        .SetTarget(this)
        .OnComplete([self, index] {
            if (!self) return;
            self->_isSpinning = false;
            // The drawn piece is asked first because a skin slot may be paying a substitute that
            // the configured entry knows nothing about. The entry itself is used when no piece was
            // drawn.
            const LotteryPiece prize = self->uiLotteryPieces.size() > static_cast<size_t>(index) && self->uiLotteryPieces[index]
                                           ? self->uiLotteryPieces[index]->Prize()
                                           : (*self->_wheelPieces)[index];
            // The handler is moved out and both members are cleared before the call, so handlers
            // set from inside it for a next spin are not wiped.
            auto end = std::move(self->_onSpinEndEvent);
            self->_onSpinStartEvent = nullptr;
            self->_onSpinEndEvent = nullptr;
            if (end) end(prize);
        });
}

void LotteryWheel::Tick(float angle) {
    // The disc's angle is followed unwrapped, so a turn past 360 is no jump. At full speed the
    // disc passes several pieces in one frame: each border still counts, with one sound a frame.
    currentAngle_ = angle;
    // A zero step would never close the gap and the loop below would not end.
    if (_halfPieceAngle <= 0) return;
    bool sounded = false;
    // The followed angle moves in whole half-piece steps and the rest carries over to the next
    // frame. With a half angle of 22.5, a move of 60 takes two steps and leaves 15. Every second
    // step is a border, so a spin of 3015 degrees makes 134 steps and 67 ticks.
    while (std::abs(prevAngle_ - currentAngle_) >= _halfPieceAngle) {
        if (onTheLine_) {
            ++ticks_;
            if (!sounded && audioSource && tickAudioClip) audioSource->PlayOneShot(tickAudioClip);
            sounded = true;
            onTheLineCollision.Invoke();
        }
        prevAngle_ += currentAngle_ < prevAngle_ ? -_halfPieceAngle : _halfPieceAngle;
        onTheLine_ = !onTheLine_;
    }
}

ENGINE_REGISTER_TYPE(LotteryWheel)
