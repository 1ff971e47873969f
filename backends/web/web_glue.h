#pragma once
#include <cstdint>

// The backend's JavaScript (web_glue.js, linked with --js-library): what the page does for the
// C++ side. Each function is described there, with who calls it and when. Flags are ints (0 or
// 1), pointers point into the wasm heap.
extern "C" {

// The canvas.
int vandrel_canvas_show(int shown);
void vandrel_canvas_place(int x, int y, int w, int h, double ratio);
void vandrel_canvas_put(const uint8_t* pixels, int width, int height, int x, int y, int w, int h);
void vandrel_canvas_point(double client_x, double client_y, int* x, int* y);
double vandrel_device_pixel_ratio();

// Web Audio: buffers and the sources playing them, by number (0 is none).
void vandrel_audio_open();
int vandrel_audio_ready();
int vandrel_audio_buffer(const float* samples, int channels, int frames, int rate);
void vandrel_audio_free(int id);
void vandrel_audio_play(int channel, int id, int looping);
void vandrel_audio_halt(int channel);

// Waiting: the game's stack is unwound while the browser runs (ASYNCIFY_IMPORTS).
void vandrel_sleep(double ms);
void vandrel_wake();

// Touch: the outlines of the riders' zones (0 zones: none); colours 0x00BBGGRR, -1 for none.
void vandrel_touch_zones(int zones, const int32_t* colours);

void vandrel_rumble_pad(int index);
void vandrel_report_fatal(const char* message);

}  // extern "C"
