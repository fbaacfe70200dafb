#pragma once
// The published properties that every control class repeats in its
// Q_OBJECT declaration, so that they are found by name (GetPropValue,
// SetPropValue) on every control alike. moc expands these macros.

#define ZEL_PUBLISHED_COMPONENT                                                                    \
    Q_PROPERTY(QString Name READ Name WRITE SetName)                                               \
    Q_PROPERTY(qint32 Tag READ Tag WRITE SetTag)

#define ZEL_PUBLISHED_CONTROL                                                                      \
    ZEL_PUBLISHED_COMPONENT                                                                        \
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                                               \
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)                                      \
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)                                         \
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)                                         \
    Q_PROPERTY(int Left READ Left WRITE SetLeft)                                                   \
    Q_PROPERTY(int Top READ Top WRITE SetTop)                                                      \
    Q_PROPERTY(int Width READ Width WRITE SetWidth)                                                \
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

#define ZEL_PUBLISHED_COLOR Q_PROPERTY(qint32 Color READ Color WRITE SetColor)
