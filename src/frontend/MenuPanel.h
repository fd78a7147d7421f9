#pragma once
// A panel of a menu screen that buttons open and close (settings, the quit question). Put on the
// panel's own object; Open and Close switch that object.

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class MenuPanel : public tf::Component {
    TF_COMPONENT(MenuPanel)
public:
    void Open();
    void Close();
    bool IsOpen() const;

    static void Reflect(tf::TypeBuilder<MenuPanel>& t);
};
