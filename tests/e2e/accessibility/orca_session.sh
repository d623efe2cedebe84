# The real Orca on a private X session, its speech written to a file. Source
# it from bash after lib/xsession.sh and lib/check.sh.
#
#   orca_start WORK     a D-Bus session, the accessibility bus and its registry,
#                       speech-dispatcher whose every utterance goes to a file,
#                       and Orca (desktop layout: Insert is the Orca key, the
#                       keypad with Num Lock off reviews); waits until it speaks
#   orca_stop           ends what orca_start started
#   said_mark           the count of utterances so far, to wait for new ones after
#   said_since MARK TEXT  succeeds when an utterance after MARK holds TEXT
#   hear NAME MARK TEXT   a check: an utterance after MARK holds TEXT, within the
#                       deadline for an effect
#   said_after MARK     what was said after MARK, one utterance a line
#   press_hear NAME TEXT CHORD...  a check: after the chords are pressed, an
#                       utterance holds TEXT
#
# Without a sound card speech-dispatcher would abort: its output goes to ALSA's
# null device, and the module that speaks is a generic one whose "synthesis"
# appends the text to the file, for English and German alike.

ORCA_HERE=$(dirname "${BASH_SOURCE[0]}")
ORCA_PID=
ORCA_SPEECH=
ORCA_HELPERS=()   # the accessibility bus's launcher, the registry

orca_write_speech_config() {
    local config=$1/speech-dispatcher
    mkdir -p "$config/modules"
    cat >"$config/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "record" "sd_generic" "record.conf"
DefaultModule "record"
LanguageDefaultModule "en" "record"
LanguageDefaultModule "de" "record"
EOF
    cat >"$config/modules/record.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $ORCA_SPEECH"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "de" "de" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "de" "MALE1" "de"
EOF
}

orca_start() {
    local work=$1
    xs_require dbus-launch speech-dispatcher gsettings busctl xset || return 1
    /usr/bin/python3 -c 'import orca.orca' 2>/dev/null || { echo "Orca is not installed (see scripts/packages/test.txt)"; return 1; }
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run HOME=$work/home
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME" "$work/orca"
    chmod 700 "$XDG_RUNTIME_DIR"
    ORCA_SPEECH=$work/speech.txt
    : >"$ORCA_SPEECH"
    orca_write_speech_config "$XDG_CONFIG_HOME"
    eval "$(dbus-launch --sh-syntax)"
    /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >/dev/null 2>&1 &
    ORCA_HELPERS+=($!)
    xs_wait_for "$XS_WAIT" busctl --user call org.a11y.Bus /org/a11y/bus org.a11y.Bus GetAddress ||
        { echo "no accessibility bus came up"; return 1; }
    /usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
    ORCA_HELPERS+=($!)
    gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
    # The keypad reviews only with Num Lock off.
    xset q | grep -q 'Num Lock: *on' && xdotool key Num_Lock
    /usr/bin/python3 "$ORCA_HERE/orca_beside.py" "$work/orca" >"$work/orca.log" 2>&1 &
    ORCA_PID=$!
    xs_wait_for "$XS_START_WAIT" said_since 0 "Screen reader on" ||
        { echo "Orca did not start: $(tail -n 5 "$work/orca.log")"; return 1; }
}

# speech-dispatcher, which Orca started, leaves its pid in the runtime folder.
orca_stop() {
    local pid
    [[ -n "$ORCA_PID" ]] && kill "$ORCA_PID" 2>/dev/null && wait "$ORCA_PID" 2>/dev/null
    ORCA_PID=
    for pid in $(cat "$XDG_RUNTIME_DIR"/speech-dispatcher/pid/*.pid 2>/dev/null) "${ORCA_HELPERS[@]}" \
        ${DBUS_SESSION_BUS_PID:-}; do
        kill "$pid" 2>/dev/null
    done
    ORCA_HELPERS=()
}

said_mark() { wc -l <"$ORCA_SPEECH"; }

said_after() { tail -n +"$(($1 + 1))" "$ORCA_SPEECH"; }

said_since() { said_after "$1" | grep -qF -- "$2"; }

hear() {
    if xs_wait_for "$XS_WAIT" said_since "$2" "$3"; then
        check_pass "$1"
    else
        check_fail "$1" "Orca did not say [$3]; it said: [$(said_after "$2" | tr '\n' '|')]"
    fi
}

press_hear() {
    local name=$1 text=$2 mark
    shift 2
    mark=$(said_mark)
    xs_press "$@"
    hear "$name" "$mark" "$text"
}
