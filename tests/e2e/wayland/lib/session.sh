# Everything a Wayland end-to-end test sources: the X session helpers, the
# checks, the picker's controls, the sway desktop and the eyedropper's reads.
wl_lib=$(dirname "${BASH_SOURCE[0]}")
source "$wl_lib/../../lib/xsession.sh"
source "$wl_lib/../../lib/check.sh"
source "$wl_lib/../../lib/picker.sh"
source "$wl_lib/sway.sh"
source "$wl_lib/sampling.sh"
unset wl_lib
