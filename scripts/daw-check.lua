-- Driven by daw-check.sh through ardour-lua (headless, dummy audio backend). Builds a session
-- with noise -> Tavlin pre -> x42 nodelay (1000 samples) -> Tavlin post on one track, and in
-- real time prints the post's output level while the pair runs, around a bypass of the post,
-- and with a second copy of the track. Arguments come from the environment.

local folder = os.getenv ("DAW_CHECK_SESSION")
local block = tonumber (os.getenv ("DAW_CHECK_BLOCK") or "1024")
local rate = 48000

local export_to = os.getenv ("DAW_CHECK_EXPORT")

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Silence")
backend:set_sample_rate (rate)
backend:set_buffer_size (block)

-- Offline: load the saved session and export six seconds at once, faster than real time.
if export_to then
	assert (load_session (folder, "daw-check"), "cannot load the session")
	local e = Session:simple_export ()
	e:set_name ("offline")
	e:set_folder (export_to)
	e:set_range (0, 6 * rate)
	e:set_preset (os.getenv ("DAW_CHECK_WAV_PRESET"))
	assert (e:check_outputs (), "nothing to export")
	assert (e:run_export (), "the export failed")
	close_session ()
	return
end

local s = create_session (folder, "daw-check", rate)
assert (s, "cannot create the session")

local function add_track (name)
	local tl = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
	local track = tl:front ()
	local function insert (proc, at)
		assert (not proc:isnil (), "a plug-in is missing")
		assert (track:add_processor_by_index (proc, at, nil, true) == 0)
		return proc
	end
	local noise = insert (ARDOUR.LuaAPI.new_luaproc (Session, "ACE Noise"), 0)
	ARDOUR.LuaAPI.set_processor_param (noise, 0, -18) -- level, dBFS
	local pre = insert (ARDOUR.LuaAPI.new_plugin (Session, "urn:orlo-audio:tavlin", ARDOUR.PluginType.LV2, "daw-check pre"), 1)
	local delay = insert (ARDOUR.LuaAPI.new_plugin (Session, "http://gareus.org/oss/lv2/nodelay", ARDOUR.PluginType.LV2, ""), 2)
	ARDOUR.LuaAPI.set_processor_param (delay, 0, 1000)
	local post = insert (ARDOUR.LuaAPI.new_plugin (Session, "urn:orlo-audio:tavlin", ARDOUR.PluginType.LV2, "daw-check post"), 3)
	return track, pre, post
end

local track, pre, post = add_track ("Pair")
Session:save_state ("", false, false, false, false, false)

local function sleep (seconds) ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000)) end

-- Peak of a track's output over `seconds`, in dBFS (both channels).
local function level (t, seconds)
	t:peak_meter ():reset_max ()
	sleep (seconds)
	local m = t:peak_meter ()
	return math.max (m:meter_level (0, ARDOUR.MeterType.MeterMaxPeak), m:meter_level (1, ARDOUR.MeterType.MeterMaxPeak))
end

local function report (case, db) print (string.format ("DAWCHECK %-34s %8.1f dBFS", case, db)) end

Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
sleep (1.0)
report ("realtime block " .. block, level (track, 2.0))

-- The host's bypass: through the plug-in's LV2 enable port where the binding has it.
local insert = post:to_insert ()
insert:enable (false)
sleep (0.5)
insert:enable (true)
sleep (0.05)
report ("realtime post bypassed 0.5 s", level (track, 1.0))

post:deactivate ()
sleep (0.5)
post:activate ()
sleep (0.05)
report ("realtime post deactivated 0.5 s", level (track, 1.0))

local copy, copy_pre, copy_post = add_track ("Pair copy")
sleep (1.0)
report ("duplicated: original", level (track, 1.0))
report ("duplicated: copy (unpaired)", level (copy, 1.0))

Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
sleep (0.5)
-- The saved session (for the export) has the one track only.
close_session ()
