#include "framework/Data/AnimationCurveData.h"
#include "framework/Data/BoolData.h"
#include "framework/Data/ColorData.h"
#include "framework/Data/EaseData.h"
#include "framework/Data/FloatData.h"
#include "framework/Data/GradientData.h"
#include "framework/Data/IntData.h"
#include "framework/Data/StringData.h"

// The one-value config assets.
ENGINE_REGISTER_TYPE(Tavo::Data::StringData)
ENGINE_REGISTER_TYPE(Tavo::Data::IntData)
ENGINE_REGISTER_TYPE(Tavo::Data::FloatData)
ENGINE_REGISTER_TYPE(Tavo::Data::BoolData)
ENGINE_REGISTER_TYPE(Tavo::Data::ColorData)
ENGINE_REGISTER_TYPE(Tavo::Data::GradientData)
ENGINE_REGISTER_TYPE(Tavo::Data::AnimationCurveData)
ENGINE_REGISTER_TYPE(Tavo::Data::EaseData)
