#pragma once
// Frames: a container whose class builds and names its own components in its
// constructor, as a form does, and which is put on a form (or another frame)
// as one control. The frame owns what it creates.
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Published.h"

class TCustomFrame : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCustomFrame";
};

class TFrame : public TQtControl<QWidget, TCustomFrame> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
public:
    explicit TFrame(TComponent* AOwner) : TQtControl<QWidget, TCustomFrame>(AOwner) { resize(320, 240); }
    static constexpr const char* ZelClassName = "TFrame";
};
