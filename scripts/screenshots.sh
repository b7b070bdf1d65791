#!/usr/bin/env bash
# Pictures of the configurator ("CONFIG") of the real program on the sample
# station, under a virtual display: the controller list, the data page of
# the sample controller, the service page and the card dialog, written as
# configurador-*.png into DESTINO (default: a new folder under /tmp, named at
# the end). DESTINO=docs refreshes the pictures the README shows.
# The program runs as a copy named korvane-telas: an instance that cannot
# reach its database ends every process of its own name, never the
# installed service's.
# Needs Xvfb, xdotool and ImageMagick's import, and the program built
# (BUILD_DIR, default build). There is no systemd here: a stand-in systemctl
# answers that the service is not running.
# Usage: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
original="$build/service/lumaDockLeituraAutomacao"
[ -x "$original" ] || { echo "build $original first" >&2; exit 1; }
for ferramenta in Xvfb xdotool import; do
  command -v "$ferramenta" >/dev/null || { echo "$ferramenta is missing" >&2; exit 1; }
done
# Made only once every tool is there: a failed run leaves nothing behind.
destino=${DESTINO:-$(mktemp -d /tmp/korvane-telas-png-XXXXXX)}
mkdir -p "$destino"

source scripts/pg-cluster.sh
trabalho=$(mktemp -d /tmp/korvane-telas-XXXXXX)
export KORVANE_HOME="$trabalho/home"
xvfb=""
configurador=""
cleanup() {
  [ -n "$configurador" ] && kill "$configurador" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  pg_cluster_stop
  rm -rf "$trabalho"
}
trap cleanup EXIT

estacao_exemplo_start

mkdir -p "$trabalho/bin"
programa="$trabalho/bin/korvane-telas"
cp "$original" "$programa"
cat > "$trabalho/bin/systemctl" <<'SH'
#!/bin/sh
case "$*" in
  "show -p Version --value") echo 252 ;;
  "show -p ActiveState --value "*) echo inactive ;;
  *) exit 1 ;;
esac
SH
chmod +x "$trabalho/bin/systemctl"

tela=":${TELA:-91}"
Xvfb "$tela" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$tela"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

PATH="$trabalho/bin:$PATH" "$programa" CONFIG >"$trabalho/configurador.txt" 2>&1 &
configurador=$!
janela=$(xdotool search --sync --onlyvisible --name "Configurador Concentrador" | head -n 1)
xdotool windowmove "$janela" 0 0 windowfocus --sync "$janela"

captura() {
  sleep 1.5
  import -window root "$destino/configurador-$1.png"
  echo "== $destino/configurador-$1.png"
}
tecla() { xdotool key --clearmodifiers "$1"; }

captura lista
tecla F2
captura dados
tecla ctrl+Tab
captura bicos
tecla Escape
tecla F3
captura servico
# "Cartão Identificação", fifth button of the service page.
xdotool mousemove ${CARTAO_X:-73} ${CARTAO_Y:-215} click 1
for _ in $(seq 50); do xdotool search --onlyvisible --name "Cadastro de Cart" >/dev/null && break; sleep 0.2; done
captura cartao
tecla Escape
sleep 0.5
tecla Escape
tecla Escape
# Esc leaves the window; a window that does not close in 10 s is ended.
for _ in $(seq 50); do kill -0 "$configurador" 2>/dev/null || break; sleep 0.2; done
kill "$configurador" 2>/dev/null || true
wait "$configurador" 2>/dev/null || true
configurador=""
