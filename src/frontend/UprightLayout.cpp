#include "frontend/UprightLayout.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/UiTransform.h"

void UprightLayout::Reflect(tf::TypeBuilder<UprightLayout>& t) {
    t.Field("anchorMin", &UprightLayout::anchorMin).Range(0, 1);
    t.Field("anchorMax", &UprightLayout::anchorMax).Range(0, 1);
    t.Field("pivot", &UprightLayout::pivot);
    t.Field("sizeDelta", &UprightLayout::sizeDelta);
    t.Field("anchoredPosition", &UprightLayout::anchoredPosition);
}

bool UprightLayout::Upright() { return tf::Screen::Height() > tf::Screen::Width(); }

UprightLayout::Placement UprightLayout::Authored() const {
    if (m_Saved) return m_Authored;
    const tf::UiTransform* ui = GetSceneObject().GetComponent<tf::UiTransform>();
    return ui ? Placement{ui->anchorMin, ui->anchorMax, ui->pivot, ui->sizeDelta, ui->anchoredPosition} : Placement{};
}

void UprightLayout::OnEnable() { Apply(); }
void UprightLayout::OnLateUpdate() { Apply(); }

void UprightLayout::Apply() {
    tf::UiTransform* ui = GetSceneObject().GetComponent<tf::UiTransform>();
    if (!ui) return;
    if (!m_Saved) {
        m_Authored = {ui->anchorMin, ui->anchorMax, ui->pivot, ui->sizeDelta, ui->anchoredPosition};
        m_Saved = true;
    }
    const Placement& p = Upright() ? Placement{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition} : m_Authored;
    ui->anchorMin = p.anchorMin;
    ui->anchorMax = p.anchorMax;
    ui->pivot = p.pivot;
    ui->sizeDelta = p.sizeDelta;
    ui->anchoredPosition = p.anchoredPosition;
}
