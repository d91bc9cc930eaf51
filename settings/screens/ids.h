// The numbers of the screens' resources and controls: the dialog templates
// (screens.rc), the code that fills them, and the checker that drives them
// under Wine (windows/screenscheck) use these names.
#pragma once

// Dialogs: the main window, its pages, the two pickers.
#define IDD_MAIN 100
#define IDD_KEYS 101
#define IDD_KEY 102
#define IDD_RULE 103
#define IDD_ACTION 104
#define IDD_SETTINGS 105
#define IDD_EXCEPTIONS 106
#define IDD_PICK_WINDOW 107
#define IDD_PICK_FILE 108
// The soft keys' menu (Windows Mobile) and the applet's icon.
#define IDR_SOFTKEYS 120
#define IDI_APPLET 121

// The commands of the soft keys and of the desktop's button bar.
#define IDC_BACK 200
#define IDC_APPLY 201
#define IDC_REVERT 202
#define IDC_IMPORT 203
#define IDC_EXPORT 204
#define IDC_EXIT 205
#define IDC_SHOW_KEYS 206
#define IDC_SHOW_SETTINGS 207
#define IDC_SHOW_EXCEPTIONS 208

// The main window: the page list of the top pages, or where a deeper page is.
#define IDC_PAGE_LIST 300
#define IDC_WHERE 301

// Keys.
#define IDC_LAYER_PLAIN 400
#define IDC_LAYER_FN 401
#define IDC_KEY_LIST 402
#define IDC_LEARN 403
#define IDC_EDIT_KEY 404
#define IDC_LEARN_STATUS 405

// A key's page.
#define IDC_ACTIVE 500
#define IDC_RULE_LIST 501
#define IDC_ADD_RULE 502
#define IDC_REMOVE_RULE 503
#define IDC_EDIT_RULE 504

// A rule's page.
#define IDC_MATCH 600
#define IDC_MATCH_TEXT 601
#define IDC_FALLBACK_NOTE 602
#define IDC_PROCESS 603
#define IDC_MODE_LABEL 604
#define IDC_MODE 605
#define IDC_CLICK 606
#define IDC_DOUBLE_CLICK 607
#define IDC_LONG_PRESS 608
#define IDC_REMAP_LABEL 609
#define IDC_REMAP_KEY 610
#define IDC_REPEAT 611
#define IDC_INTERVAL 612
#define IDC_INTERVAL_UNIT 613

// An action's page: its kind, then the fields of each kind.
#define IDC_ACTION_TYPE 700
#define IDC_PATH_LABEL 701
#define IDC_PATH 702
#define IDC_BROWSE 703
#define IDC_ARGUMENT_LABEL 704
#define IDC_ARGUMENT 705
#define IDC_SEND_KEY_LABEL 706
#define IDC_SEND_KEY 707
#define IDC_TARGET_LABEL 708
#define IDC_TARGET 709
#define IDC_CTRL 710
#define IDC_ALT 711
#define IDC_SHIFT 712
#define IDC_WIN 713
#define IDC_RWIN 714
#define IDC_TEXT_LABEL 715
#define IDC_TEXT 716
#define IDC_METHOD_LABEL 717
#define IDC_METHOD 718
#define IDC_TITLE_LABEL 719
#define IDC_WINDOW_TITLE 720
#define IDC_CLASS_LABEL 721
#define IDC_WINDOW_CLASS 722
#define IDC_PICK 723
#define IDC_MINIMIZE 724
#define IDC_DISCOVERABLE 725
#define IDC_POWER_LABEL 726
#define IDC_POWER 727
#define IDC_ROTATION_LABEL 728
#define IDC_ROTATION 729
#define IDC_ANGLE_LABEL 730
#define IDC_ANGLE 731
#define IDC_NO_FIELDS 732

// Settings.
#define IDC_LONG_PRESS_LABEL 800
#define IDC_LONG_PRESS_MS 801
#define IDC_DOUBLE_CLICK_LABEL 802
#define IDC_DOUBLE_CLICK_MS 803
#define IDC_VIBRATE_KEY 804
#define IDC_VIBRATE_ACTION 805
#define IDC_LOCKED 806

// Exceptions.
#define IDC_EXCEPTION_KIND 900
#define IDC_EXCEPTION_LIST 901
#define IDC_ADD_EXCEPTION 902
#define IDC_REMOVE_EXCEPTION 903

// The window picker and the file picker (OK and Cancel are IDOK, IDCANCEL).
#define IDC_WINDOW_LIST 1000
#define IDC_PICK_MATCH_LABEL 1001
#define IDC_PICK_MATCH 1002
#define IDC_PICK_TEXT 1003
#define IDC_FOLDER 1100
#define IDC_FILE_LIST 1101
#define IDC_FILE_NAME_LABEL 1102
#define IDC_FILE_NAME 1103
