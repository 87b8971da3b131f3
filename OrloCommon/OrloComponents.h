#pragma once

// The maker's widget kit: palette, look-and-feels, segmented buttons, value fields and small widgets.
#include "OrloComponents/Palette.h"
#include "OrloComponents/VandrelLookAndFeel.h"
#include "OrloComponents/ParamController.h"
#include "OrloComponents/MouseEnterExitCallback.h"
#include "OrloComponents/ContiguousButtons.h"
#include "OrloComponents/ValueComboBox.h"
#include "OrloComponents/IntegerTextEditor.h"
#include "OrloComponents/Badge.h"
#include "OrloComponents/SVGButton.h"
#include "OrloComponents/ShapeButtons.h"
#include "OrloComponents/LabelClickable.h"
#include "OrloComponents/SliderEx.h"
#include "OrloComponents/RotarySliderTypeA.h"
#include "OrloComponents/MarginPaddingSystem.h"
#include "OrloComponents/TextDrawing.h"
#include "OrloComponents/IconPaths.h"
