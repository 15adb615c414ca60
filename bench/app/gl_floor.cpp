// The floor of a start-up on this machine's GL: a bare GLX program that opens the display, makes a
// full-screen window and a context, draws one triangle and swaps. It writes the file named by
// OCELIVA_CAPTURE once its first frame is on the screen, as the saver's capture does, then draws a
// frame every 16 ms until it is ended, so its peak memory is the renderer's own.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, screen, attributes);
    if (!visual) return 1;
    XSetWindowAttributes a{};
    a.colormap = XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
    a.override_redirect = True;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
                                        DisplayHeight(display, screen), 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap | CWOverrideRedirect, &a);
    XMapWindow(display, window);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    if (!context || !glXMakeCurrent(display, window, context)) return 1;
    const char* capture = std::getenv("OCELIVA_CAPTURE");
    for (bool first = true;; first = false) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        glColor3f(0.2f, 0.4f, 1.0f);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.0f, 0.5f);
        glEnd();
        glXSwapBuffers(display, window);
        if (first && capture) {
            glFinish();
            if (FILE* f = std::fopen(capture, "w")) std::fclose(f);
        }
        usleep(16000);
    }
}
