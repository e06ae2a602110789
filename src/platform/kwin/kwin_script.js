// Runs inside KWin for the program (loaded through org.kde.kwin.Scripting at its start, unloaded
// at its exit). KWin scripts cannot be called over D-Bus, so everything goes out as calls into the
// program: "report" with a snapshot of the windows, the screens and the pointer whenever one of
// them changes, and "next", which the program answers with the commands waiting for KWin (it
// holds the call open until there is one). Coordinates are KWin's logical ones.
//
// The program fills in its bus name, its process id and its window-mode surface's title before
// loading this file.
var service = "@SERVICE@";
var ownPid = @PID@;
var surfaceTitle = "@SURFACE@";
var path = "/VelkinTouch/KWin";
var bridge = "org.velkintouch.KWinBridge";

// Plasma 6 renamed clients to windows; the 5.27 names are used where the new ones are missing.
var plasma6 = typeof workspace.windowList === "function";
function allWindows() {
    return plasma6 ? workspace.windowList() : workspace.clientList();
}
function activeWindow() {
    return plasma6 ? workspace.activeWindow : workspace.activeClient;
}
function setActiveWindow(window) {
    if (plasma6) workspace.activeWindow = window;
    else workspace.activeClient = window;
}
function signalOf(object, names) {
    for (var i = 0; i < names.length; ++i)
        if (object[names[i]] !== undefined) return object[names[i]];
    return null;
}

// KWin tells the maximized state only through a signal, so it is kept here per window.
var maximized = {};
var watched = {};

function idOf(window) {
    return window.internalId.toString();
}

// The program's own windows are never reported: none of them is ever the window under the
// pointer that the program moves, least of all its window-mode surface.
function own(window) {
    return window.pid === ownPid;
}

function interesting(window) {
    return !window.deleted && !own(window) && (window.normalWindow || window.dialog) &&
        !window.specialWindow;
}

function describe(window) {
    var frame = window.frameGeometry;
    var state = maximized[idOf(window)] || {h: false, v: false};
    return {
        id: idOf(window),
        pid: window.pid,
        caption: window.caption,
        x: frame.x, y: frame.y, w: frame.width, h: frame.height,
        minimized: window.minimized,
        fullScreen: window.fullScreen,
        maximizedH: state.h, maximizedV: state.v,
        dialog: window.dialog || window.transient,
        maximizable: window.maximizable,
        resourceClass: String(window.resourceClass),
        desktopFile: String(window.desktopFileName)
    };
}

function screens() {
    var result = [];
    var outputs = workspace.screens;
    if (outputs !== undefined && outputs.length !== undefined) {
        for (var i = 0; i < outputs.length; ++i) {
            var g = outputs[i].geometry;
            var a = workspace.clientArea(KWin.MaximizeArea, outputs[i], workspace.currentDesktop);
            result.push({x: g.x, y: g.y, w: g.width, h: g.height,
                         ax: a.x, ay: a.y, aw: a.width, ah: a.height});
        }
    } else {
        for (var s = 0; s < workspace.numScreens; ++s) {
            var full = workspace.clientArea(KWin.ScreenArea, s, workspace.currentDesktop);
            var area = workspace.clientArea(KWin.MaximizeArea, s, workspace.currentDesktop);
            result.push({x: full.x, y: full.y, w: full.width, h: full.height,
                         ax: area.x, ay: area.y, aw: area.width, ah: area.height});
        }
    }
    return result;
}

function snapshot() {
    // Plasma 6 lists the stacking order (bottom to top); 5.27 gives each window its place in it.
    var order = [];
    if (workspace.stackingOrder !== undefined) {
        order = workspace.stackingOrder.slice();
    } else {
        order = allWindows().slice();
        order.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
    }
    var windows = [];
    // The program wants the front first.
    for (var i = order.length - 1; i >= 0; --i)
        if (interesting(order[i])) windows.push(describe(order[i]));
    var active = activeWindow();
    var cursor = workspace.cursorPos;
    return {
        api: plasma6 ? 6 : 5,
        seq: lastSeq,
        active: active ? idOf(active) : "",
        surface: surface ? idOf(surface) : "",
        cursor: {x: cursor.x, y: cursor.y},
        screens: screens(),
        windows: windows
    };
}

// Changes come in bursts (a frame and a state at once); one snapshot per burst.
var pending = new QTimer();
pending.singleShot = true;
pending.interval = 0;
pending.timeout.connect(function () {
    if (stopped) return;
    callDBus(service, path, bridge, "report", JSON.stringify(snapshot()));
});
function changed() {
    if (!pending.active) pending.start();
}

function watch(window) {
    var id = idOf(window);
    if (watched[id]) return;
    watched[id] = true;
    window.frameGeometryChanged.connect(changed);
    window.captionChanged.connect(changed);
    var minimizedChanged = signalOf(window, ["minimizedChanged"]);
    if (minimizedChanged) minimizedChanged.connect(changed);
    var fullScreenChanged = signalOf(window, ["fullScreenChanged"]);
    if (fullScreenChanged) fullScreenChanged.connect(changed);
    if (window.clientMaximizedStateChanged !== undefined) {
        window.clientMaximizedStateChanged.connect(function (w, h, v) {
            maximized[id] = {h: h, v: v};
            changed();
        });
    } else if (window.maximizedChanged !== undefined) {
        window.maximizedChanged.connect(function () {
            var mode = window.maximizeMode;
            maximized[id] = {h: (mode & 2) !== 0, v: (mode & 1) !== 0};
            changed();
        });
    }
    if (window.stackingOrderChanged !== undefined) window.stackingOrderChanged.connect(changed);
}

function find(id) {
    var list = allWindows();
    for (var i = 0; i < list.length; ++i)
        if (idOf(list[i]) === id) return list[i];
    return null;
}

function run(command) {
    var window = command.id ? find(command.id) : null;
    if (command.op === "sync") return;
    if (!window) return;
    switch (command.op) {
    case "frame":
        if (maximized[command.id] && (maximized[command.id].h || maximized[command.id].v))
            window.setMaximize(false, false);
        window.frameGeometry = {x: command.x, y: command.y, width: command.w, height: command.h};
        break;
    case "maximize":
        window.setMaximize(command.on, command.on);
        break;
    case "minimize":
        window.minimized = command.on;
        break;
    case "fullScreen":
        window.fullScreen = command.on;
        break;
    case "activate":
        // While the surface is shown, the window comes to the front under it and is the one
        // activated when it goes (see keepKeyboard).
        if (window.minimized) window.minimized = false;
        setActiveWindow(window);
        break;
    }
}

// Window mode's surface: a see-through window of the program over every screen that takes the
// pointer (its cursor is the badge) and the keyboard while window mode runs, so a click or
// Escape ends window mode without reaching any window. While KWin shows it, it stays above every
// window, a full-screen one too (which stops being in front once it is not the active one); the
// window active before it is active again once it goes, however it goes (window mode's end, the
// program switched off, quitting or dying).
var surface = null;
var previous = "";

// KWin may add " <2>" to a caption another window already has.
function isSurface(window) {
    return own(window) && String(window.caption).indexOf(surfaceTitle) === 0;
}

function cover() {
    if (!surface) return;
    var all = screens();
    if (all.length === 0) return;
    var left = all[0].x, top = all[0].y, right = all[0].x + all[0].w, bottom = all[0].y + all[0].h;
    for (var i = 1; i < all.length; ++i) {
        left = Math.min(left, all[i].x);
        top = Math.min(top, all[i].y);
        right = Math.max(right, all[i].x + all[i].w);
        bottom = Math.max(bottom, all[i].y + all[i].h);
    }
    surface.frameGeometry = {x: left, y: top, width: right - left, height: bottom - top};
}

function takeOver(window) {
    // A surface that follows another one at once keeps the window to give back.
    if (!surface) {
        var active = activeWindow();
        previous = active && active !== window && !isSurface(active) ? idOf(active) : "";
    }
    surface = window;
    window.keepAbove = true;
    window.noBorder = true;
    window.skipTaskbar = true;
    window.skipPager = true;
    window.skipSwitcher = true;
    window.onAllDesktops = true;
    cover();
    if (!retake.active) retake.start();
}

// Any other window activated while the surface is shown (the program's command, a window that
// opens) comes to the front under it, and is the one activated when it goes: the surface keeps
// the keyboard, so Escape still ends window mode.
// The surface is activated on the next turn of KWin's event loop, never from inside KWin's own
// activation (which may be still under way, or refuse a window not yet shown).
var retake = new QTimer();
retake.singleShot = true;
retake.interval = 0;
retake.timeout.connect(function () {
    if (surface && !surface.deleted) setActiveWindow(surface);
});

function keepKeyboard(window) {
    if (!surface || !window || idOf(window) === idOf(surface)) return;
    previous = idOf(window);
    if (!retake.active) retake.start();
}

function giveBack() {
    surface = null;
    var back = previous ? find(previous) : null;
    previous = "";
    if (back && !back.minimized) setActiveWindow(back);
}

var stopped = false;
// The last batch of commands run, so the program knows which of its writes a snapshot shows.
var lastSeq = 0;
// A call the program never answers (it quit or hangs) ends with an error, which KWin does not
// hand to the script; the watchdog asks again then.
var watchdog = new QTimer();
watchdog.singleShot = true;
watchdog.interval = 30000;
var misses = 0;
watchdog.timeout.connect(function () {
    // Twice without an answer: the program is gone (killed, or it hangs). The script goes quiet
    // rather than calling a name nobody holds at every pointer move; the program's next start
    // replaces it.
    if (++misses >= 2) {
        stopped = true;
        return;
    }
    next();
});

function next() {
    if (stopped) return;
    watchdog.start();
    callDBus(service, path, bridge, "next", function (text) {
        misses = 0;
        var commands = [];
        try {
            var batch = JSON.parse(text);
            commands = batch.commands || [];
            lastSeq = batch.seq || lastSeq;
        } catch (e) { commands = []; }
        for (var i = 0; i < commands.length; ++i) {
            if (commands[i].op === "quit") { stopped = true; watchdog.stop(); return; }
            try { run(commands[i]); } catch (e) { print("velkintouch: " + e); }
        }
        changed();
        next();
    });
}

var added = signalOf(workspace, ["windowAdded", "clientAdded"]);
var removed = signalOf(workspace, ["windowRemoved", "clientRemoved"]);
var activated = signalOf(workspace, ["windowActivated", "clientActivated"]);
added.connect(function (window) {
    if (isSurface(window)) takeOver(window);
    watch(window);
    changed();
});
removed.connect(function (window) {
    if (surface && idOf(surface) === idOf(window)) giveBack();
    delete watched[idOf(window)];
    delete maximized[idOf(window)];
    changed();
});
activated.connect(function (window) {
    keepKeyboard(window);
    changed();
});
if (workspace.stackingOrderChanged !== undefined) workspace.stackingOrderChanged.connect(changed);
var screensChanged = signalOf(workspace, ["screensChanged", "numberScreensChanged"]);
if (screensChanged) screensChanged.connect(function () { cover(); changed(); });
workspace.cursorPosChanged.connect(function () {
    if (stopped) return;
    var cursor = workspace.cursorPos;
    callDBus(service, path, bridge, "pointer", JSON.stringify([cursor.x, cursor.y]));
});

var existing = allWindows();
for (var i = 0; i < existing.length; ++i) {
    // A surface shown before the script ran (the script was replaced) is taken over as well.
    if (isSurface(existing[i])) takeOver(existing[i]);
    watch(existing[i]);
}
changed();
next();
