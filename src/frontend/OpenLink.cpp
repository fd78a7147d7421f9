/*
 * The result of OpenURL alone decides: only false brings up the toast.
 */
#include "frontend/OpenLink.h"

#include "foundation/AndroidNativeX.h"
#include "platform/core/Application.h"

void OpenLink(const std::string& url) {
    if (!tf::Application::OpenURL(url)) Korvo::Utils::AndroidNativeX::ShowToast("Open in a browser: " + url, true);
}
