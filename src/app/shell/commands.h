#pragma once
// The program's command numbers. Each command is one QAction whose data is
// its number; menus, toolbars and shortcuts are built from those actions.

enum CCommand {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_ADD_DATA = 32771,
    ID_ZOOM_IN = 32773,
    ID_ZOOM_OUT = 32774,
    ID_PAN = 32775,
    ID_LAYER_PROPERTIES = 32782,
    ID_LAYER_UP = 32784,
    ID_LAYER_DOWN = 32785,
    ID_LAYER_REMOVE = 32786,
    ID_MAP_PROPERTIES = 32787,
    ID_OPEN_ATTRIBUTES = 32788,
    ID_VIEW_LAYERLIST = 32789,
    // Beyond the classic command set: what every map viewer has.
    ID_ZOOM_FULL_EXTENT = 32790,
    ID_ZOOM_TO_LAYER = 32791,
    ID_EXPORT_MAP_IMAGE = 32792,
    ID_IDENTIFY = 32793,
    ID_HELP_CONTENTS = 32794,
};

// Status bar panes of the map view: the cursor's map coordinates, the scale.
enum CStatusPane { ID_INDICATOR_COORD = 101, ID_INDICATOR_SCALE = 102 };
