#pragma once

// The page's side of the web shell: these are carried out by the page's
// script (pagecalls.js) on its elements. Sizes are in CSS pixels where the
// name says so, and in device pixels everywhere else. Strings are UTF-8.

#include "window/design/pixelregion.h"

#include <cstdint>

extern "C" {

// The page's controls, by the role they play.
enum VelmoraElement : int {
    VelmoraCaption = 0,
    VelmoraStepBox = 1,
    VelmoraGoButton = 2,
    VelmoraCloseButton = 3,
    VelmoraCanvas = 4,
    VelmoraNote = 5,
};

// How the page's font measures in CSS pixels: the average width of the
// sample's characters, and the height of its line.
void velmora_measure_font(const char* sample, double* width, double* height);
// Scales every font of the page, from the next layout on.
void velmora_scale_fonts(double factor);
void velmora_page_title(const char* title);
void velmora_page_colours(int backgroundRgb, int noteRgb);
// Creates the element, appends it to the page (so creation order is the
// order Tab visits), names it, and puts it `depth` layers from the front.
void velmora_create(int element, const char* name, int depth);
void velmora_set_text(int element, const char* text);
// `faces`: the faces to try in turn, separated by commas; the browser's
// sans-serif face comes after them.
void velmora_set_font(int element, const char* faces, double points);
// Bounds in CSS pixels; a negative width or height leaves that size to
// the element's content.
void velmora_place_css(int element, double x, double y, double width, double height);
void velmora_focus_and_select(int element);

// Whether a finger may press the page's controls: a touch screen is among
// the device's pointers.
bool velmora_touch_screen();

// The page's size in device pixels, as the browser puts it on the screen.
int velmora_client_width();
int velmora_client_height();
int velmora_client_width_css();
// The last device-pixel row the element covers.
int velmora_bottom_row(int element);

void velmora_place_canvas(int left, int top, int width, int height);
enum VelmoraEdge : int { VelmoraLeft = 0, VelmoraTop = 1, VelmoraRight = 2, VelmoraBottom = 3 };
// Where the canvas's edge lies on the screen, on the page's device pixel
// grid: where placing it has put it.
int velmora_canvas_edge(int edge);
// A new canvas image of width x height device pixels, all transparent;
// the previous one is released. False when none can be made.
bool velmora_new_canvas_image(int width, int height);
void velmora_fill_canvas(int rgb);
// False when the canvas image may no longer hold what the last copy left
// on it: the browser restored a lost context (which clears it), or the
// device's scale changed since, after which the browser composes the page
// anew; the whole frame is put once then rather than trusting every
// browser to keep the canvas's pixels through it.
bool velmora_canvas_kept();
// Copies the `count` rectangles of a width x height image, RGBA bytes
// from `pixels` in this module's memory, onto the canvas image, which is
// of its size.
void velmora_put_pixels(
    const std::uint32_t* pixels, int width, int height, const Velmora::PixelRect* rects, int count);
// Copies the `count` rectangles onto the canvas image, each from a block of
// its own: RGBA bytes from `pixels` in this module's memory, one rectangle
// after another, each row by row with no gap between rows.
void velmora_put_packed(const std::uint32_t* pixels, const Velmora::PixelRect* rects, int count);
void velmora_release_canvas_image();

// Ticks come at the page's next frames while requested.
void velmora_request_frame();
void velmora_cancel_frame();

// The step box's text, allocated with malloc; the caller frees it.
char* velmora_step_text();
// The browser language's decimal separator, or with `group` its group
// separator, allocated with malloc; the caller frees it.
char* velmora_number_separator(bool group);

// Shows the note with this text where it was last placed; the caller
// places it.
void velmora_show_note(const char* text);
void velmora_hide_note();
// The width of the element's text on one line, and the element's height
// with its text wrapped to `width`, in CSS pixels rounded up. They change
// the element's size: the caller places it afterwards.
int velmora_line_width_css(int element);
int velmora_height_for_width_css(int element, int width);

// Replaces the controls with the ended page, which says this text.
void velmora_end_page(const char* text);
}
