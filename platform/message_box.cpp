/*
 * Builds a GTK window with a text and an OK button and runs a nested event loop until it is
 * destroyed. OK, Escape and the caption's close button all end in the window's destroy signal,
 * which sets the flag that the loop waits for. A call from another thread, or one that must not
 * wait, is posted to the window thread and enters the same function there. The owner can die while
 * a box is pending or open, so it is followed through a link and looked up again before use.
 */
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/window_native.h"
#include "platform/x_errors_native.h"

namespace platform {

namespace {

// Lives on the stack of ShowMessageBox, so no handler may be left holding its address once that
// function returns.
struct MessageBoxState {
  GtkWidget* box = nullptr;
  bool closed = false;
};

void OnMessageBoxDestroy(GtkWidget*, gpointer data) {
  auto* state = static_cast<MessageBoxState*>(data);
  state->closed = true;
}

void OnMessageBoxOk(GtkButton*, gpointer data) { gtk_widget_destroy(static_cast<MessageBoxState*>(data)->box); }

// X refuses the focus to a window that is not yet viewable, so it is asked for at the map event
// and not earlier.
gboolean OnMessageBoxMap(GtkWidget* widget, GdkEvent*, gpointer) {
  gdk_window_focus(gtk_widget_get_window(widget), gtk_get_current_event_time());
  return FALSE;
}

// The window's GdkWindow exists from realize on, and the box is not mapped yet, so the window
// manager sees these hints before it first shows the box.
void OnMessageBoxRealize(GtkWidget* widget, gpointer) {
  native::ExpectPaintErrors(widget);
  // One close button in the caption, as a message box has.
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  gdk_window_set_functions(gdkWindow, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(gdkWindow,
                             static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

gboolean OnMessageBoxKey(GtkWidget* widget, GdkEventKey* event, gpointer) {
  // Other keys go on to GTK's own handling, which lets Enter press the default button.
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  gtk_widget_destroy(widget);
  return TRUE;
}

}  // namespace

void ShowMessageBox(Window* owner, const std::string& text, const std::string& caption) {
  if (!InitWindowing()) return;
  LoadWindowStyle();
  // A box that waited here would hold up the caller's frames and the paint that needs them.
  if (!native::OnWindowThread()) {
    ShowMessageBoxLater(owner, text, caption);
    return;
  }
  GtkWindow* parent = nullptr;
  std::shared_ptr<native::WindowLink> link;  // tells afterwards whether the owner outlived the box
  if (owner) {
    parent = native::Toplevel(*owner);
    link = native::LinkOf(*owner);
  }

  MessageBoxState state;
  state.box = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* box = GTK_WINDOW(state.box);
  gtk_window_set_title(box, caption.c_str());
  gtk_window_set_resizable(box, FALSE);
  gtk_window_set_type_hint(box, GDK_WINDOW_TYPE_HINT_DIALOG);
  // An owned box gets no taskbar entry of its own; one without owner keeps its entry, so that it
  // can be found again.
  gtk_window_set_skip_taskbar_hint(box, parent != nullptr);
  gtk_window_set_position(box, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);

  GtkWidget* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
  gtk_widget_set_size_request(layout, 240, -1);  // room for the caption
  gtk_container_set_border_width(GTK_CONTAINER(layout), 16);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_widget_set_margin_start(label, 12);
  gtk_widget_set_margin_end(label, 12);
  gtk_widget_set_margin_top(label, 8);
  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_CENTER);
  GtkWidget* ok = gtk_button_new_with_label("OK");
  gtk_widget_set_size_request(ok, 88, -1);
  gtk_container_add(GTK_CONTAINER(buttons), ok);
  gtk_box_pack_start(GTK_BOX(layout), label, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(layout), buttons, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(box), layout);
  gtk_widget_set_can_default(ok, TRUE);
  gtk_window_set_default(box, ok);
  gtk_widget_grab_focus(ok);

  // Modal for its owner only: the owner (if any) and the box form a group of their own, so a box
  // without owner blocks no window and other windows work on.
  GtkWindowGroup* group = gtk_window_group_new();
  if (parent) {
    gtk_window_set_transient_for(box, parent);
    gtk_window_group_add_window(group, parent);
  }
  gtk_window_group_add_window(group, box);
  gtk_window_set_modal(box, TRUE);

  g_signal_connect(ok, "clicked", G_CALLBACK(OnMessageBoxOk), &state);
  g_signal_connect(state.box, "key-press-event", G_CALLBACK(OnMessageBoxKey), nullptr);
  g_signal_connect(state.box, "realize", G_CALLBACK(OnMessageBoxRealize), nullptr);
  g_signal_connect(state.box, "map-event", G_CALLBACK(OnMessageBoxMap), nullptr);
  g_signal_connect(state.box, "destroy", G_CALLBACK(OnMessageBoxDestroy), &state);
  gtk_widget_show_all(state.box);
  gtk_window_present(box);

  // Other events are still handled in here, so the owner may be destroyed before this returns.
  native::RunLoopUntil([&] { return state.closed; });
  // The loop can also end with the box still open. The destroy handler is taken off first, then
  // the box is destroyed, so nothing is left that points to the local state.
  if (!state.closed) {
    g_signal_handlers_disconnect_by_data(state.box, &state);
    gtk_widget_destroy(state.box);
  }
  // The parent pointer may dangle by now; only a link that still yields a window allows its use.
  // The link is set whenever there is a parent.
  if (parent && native::LinkedWindow(*link)) gtk_window_group_remove_window(group, parent);
  g_object_unref(group);
}

void ShowMessageBoxLater(Window* owner, const std::string& text, const std::string& caption) {
  std::shared_ptr<native::WindowLink> link = owner ? native::LinkOf(*owner) : nullptr;
  // The texts are captured by value because the caller's strings may be gone when this runs, and
  // the link stands in for the raw owner pointer for the same reason.
  PostToWindowThread([link, text, caption] {
    Window* window = link ? native::LinkedWindow(*link) : nullptr;
    if (link && !window) return;  // its owner is gone; the box would belong to nothing
    ShowMessageBox(window, text, caption);
  });
}

}  // namespace platform
