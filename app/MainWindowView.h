#pragma once
#include <string>

#include "app/MainWindowDesign.h"

// The main window and its controls, as the window's own handlers see them.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void SetCaption(const std::u16string& text) = 0;
    virtual std::u16string Text(Control control) = 0;
    virtual void SetText(Control control, const std::u16string& text) = 0;
    virtual bool IsChecked(Control control) = 0;
    virtual void SetChecked(Control control, bool checked) = 0;
    virtual ControlRect Geometry(Control control) = 0;
    virtual void SetGeometry(Control control, const ControlRect& rect) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsVisible() = 0;
};
