/*
 * Moves the newest camera picture into a texture for the renderer and passes a copy of it to the
 * tracking SDK. Update pulls from the source that CameraFeed holds, and a change of generation
 * there resets what is shown. CoverRect works from the texture's size to pick the visible part.
 */
#include "platform/tracking/camera/CameraBackground.h"

#include "platform/core/Debug.h"
#include "platform/tracking/TrackingSdk.h"
#include "platform/tracking/camera/CameraFeed.h"

GLOBE_REGISTER(CameraBackground, [](auto& t) { t.Field("idleColor", &CameraBackground::idleColor); });

void CameraBackground::Update() {
    CameraSource& source = CameraFeed::Current();
    // The member starts at -1 and the feed counts from 0, so the first Update comes through here
    // too. The old picture stays hidden until the new source delivers one.
    if (m_generation != CameraFeed::generation()) {
        m_generation = CameraFeed::generation();
        m_showing = false;
        m_reportedEnd = false;
    }
    if (!m_texture) {
        m_texture = std::make_shared<Texture2D>();
        m_texture->name = "CameraBackground";
        m_texture->streamed = true;
    }
    CameraFrame frame;
    // The frame's buffer is swapped with the texture's pixels: the worker gets the old one back to
    // fill, so neither side allocates once the size has settled.
    frame.rgba.swap(m_texture->pixels);
    if (source.TakeLatest(frame)) {
        m_texture->width = frame.width;
        m_texture->height = frame.height;
        m_texture->pixels.swap(frame.rgba);
        ++m_texture->version;
        m_showing = frame.width > 0 && frame.height > 0;
        // The recogniser looks at the same picture on the next frame.
        TrackerManager::Instance().SubmitFrame(
            CameraFrame{m_texture->width, m_texture->height, m_texture->pixels, frame.time});
    } else {
        // With no new picture the buffer goes back, as the swap above left the texture's pixels
        // empty.
        m_texture->pixels.swap(frame.rgba);
    }
    if (source.ended()) {
        if (!m_reportedEnd) Debug::Log("[Camera] the camera " + source.description() + " has ended");
        m_reportedEnd = true;
        m_showing = false;
    }
}

Rect CameraBackground::CoverRect(float viewWidth, float viewHeight) const {
    if (!m_texture) return Rect(0, 0, 1, 1);
    return CoverRect(static_cast<float>(m_texture->width), static_cast<float>(m_texture->height), viewWidth,
                     viewHeight);
}

Rect CameraBackground::CoverRect(float pw, float ph, float vw, float vh) {
    if (pw <= 0 || ph <= 0 || vw <= 0 || vh <= 0) return Rect(0, 0, 1, 1);
    float picture = pw / ph, view = vw / vh;
    // A 200x100 picture in a 100x100 view compares 2 with 1, so w is 0.5 and the rect (0.25, 0,
    // 0.5, 1): both sides lose the same amount.
    if (picture > view) {
        float w = view / picture;
        return Rect((1 - w) / 2, 0, w, 1);
    }
    float h = picture / view;
    return Rect(0, (1 - h) / 2, 1, h);
}
