/*
 * Holds the constant texts of a service knowledge base for television sets, washing machines and
 * dishwashers. The tables build on each other: symptom rows name their cause tables, and kGroups
 * joins each group's symptoms with its identifier pairs, checks, informations and restrictions.
 * Code elsewhere gets at them through the three functions at the end, which return views and
 * compute nothing. The tables never change and last as long as the program, so the views stay
 * valid. A new table has to stand above the one that names it.
 */
#include "tools/sample_content.h"

#include <array>

namespace sample {
namespace {

// The letters are what the symptom tables put in their first field, so a letter changed here has
// to change there too. A group need not use them all: B occurs in kTvSymptoms alone, and D in the
// other two groups.
constexpr std::array<CategoryText, 6> kCategories{{
    {"A", "Power supply and start-up"},
    {"B", "Picture and display"},
    {"C", "Sound and noise"},
    {"D", "Water supply and drainage"},
    {"E", "Controls and programmes"},
    {"F", "Door, drum and mechanics"},
}};

// --- Television sets --------------------------------------------------------------------------

constexpr std::array<IdentifierPair, 11> kTvPairs{{
    {"VT-3210", "CH-11A"}, {"VT-3210", "CH-11B"}, {"VT-3240", "CH-11A"}, {"VT-3240", "CH-11B"},
    {"VT-4255", "CH-14"},  {"VT-4260", "CH-14"},  {"LX-5500", "CH-20"},  {"LX-5510", "CH-20"},
    {"LX-6502", "CH-20"},  {"OR-2801", "CH-11B"}, {"OR-3200", "CH-30"},
}};

// Each row pairs a cause with its remedy. The count in the type has to follow the rows: one row
// too many does not compile, but one too few compiles and leaves an entry with empty texts at the
// end. The same holds for the other tables here.
constexpr std::array<CauseText, 4> kTvNoPower{{
    {"Mains fuse F801 blown after a surge", "Replace F801 (T3.15A) and check the bridge rectifier D801-D804."},
    {"Start-up resistor R806 open", "Replace R806 with a flameproof type of the same value."},
    {"Standby supply capacitor C820 dried out", "Replace C820 (47uF/50V, 105 degrees type)."},
    {"Mains switch contacts worn", "Replace the mains switch; do not bridge it."},
}};
// The update target 3.12 lies above the limit in kTvRestrictions, "below version 3.10", so a set
// under that restriction still has an update to take. Keep the two numbers in step.
constexpr std::array<CauseText, 3> kTvSwitchesOff{{
    {"Protection circuit reacts to a leaking line output stage", "Measure the B+ voltage; replace the line output transistor and its snubber capacitor."},
    {"Overheating of the main board, fan blocked by dust", "Clean the fan and the heat sinks; check that the fan starts at power-on."},
    {"Firmware fault in the standby timer", "Update the firmware to version 3.12 or later from the service USB stick."},
}};
// The tuner row's remedy is also its test: if the set starts with the tuner disconnected, the
// cause is confirmed.
constexpr std::array<CauseText, 3> kTvBlinks{{
    {"Main processor does not boot, flash memory corrupted", "Reload the complete software image through the service port."},
    {"I2C bus held low by a defective tuner", "Disconnect the tuner; when the set starts, replace the tuner."},
    {"5 V supply for the main board missing", "Check IC7101 and the fuse resistor R7105 on the supply board."},
}};
// The T-CON remedy ends in the service menu, whose key sequence stands in kTvInformations under
// "Service menu access".
constexpr std::array<CauseText, 4> kTvNoPicture{{
    {"Backlight inverter defective", "Replace the inverter board; check the lamp connectors for burn marks."},
    {"LVDS cable loose at the panel", "Reseat the LVDS cable and secure it with the clip."},
    {"Panel timing controller failed", "Replace the T-CON board; set the panel type in the service menu."},
    {"Video processor output stage defective", "Replace the main board."},
}};
// Unlike kTvNoPicture, these causes leave a visible picture. Ageing lamps are therefore listed
// here, and a defective inverter there.
constexpr std::array<CauseText, 3> kTvDark{{
    {"Backlight lamps aged", "Replace the complete lamp set, never a single lamp."},
    {"Light sensor covered or defective", "Switch off the ambient light function or replace the sensor board."},
    {"Brightness limit set too low in the service menu", "Reset the picture values to the factory settings."},
}};
// The second remedy replaces the panel, for which "Panel handling" in kTvInformations gives the
// precautions.
constexpr std::array<CauseText, 3> kTvLines{{
    {"Interference from a poorly shielded antenna cable", "Use a double-shielded antenna cable; check the wall socket."},
    {"Panel column driver defective", "Replace the panel; a repair of the driver is not possible."},
    {"Cracked solder joints on the scaler IC", "Resolder the scaler IC; check the board for flexing."},
}};
constexpr std::array<CauseText, 3> kTvColours{{
    {"Wrong colour system selected for the source", "Set the colour system to AUTO in the source menu."},
    {"SCART cable without the RGB lines", "Use a fully wired SCART cable and switch the input to RGB."},
    {"Colour decoder crystal drifted", "Replace crystal X1202 (4.433 MHz)."},
}};
// Belongs to a set whose picture is normal. Loss of both picture and sound is a separate symptom,
// A 0030, with its causes in kTvBlinks.
constexpr std::array<CauseText, 3> kTvNoSound{{
    {"Headphone socket switch stuck", "Clean or replace the headphone socket."},
    {"Audio amplifier IC7301 defective", "Replace IC7301 and its heat-conducting pad."},
    {"Sound set to external speakers in the menu", "Select the internal speakers in the sound menu."},
}};
constexpr std::array<CauseText, 3> kTvHum{{
    {"Ground loop through the antenna and another device", "Fit a sheath current filter in the antenna line."},
    {"Filter capacitor of the audio supply dried out", "Replace C7320 (1000uF/25V)."},
    {"Loudspeaker cone rubbing", "Replace the loudspeaker."},
}};
constexpr std::array<CauseText, 3> kTvRemote{{
    {"Batteries exhausted or contacts corroded", "Fit new batteries and clean the contacts."},
    {"Infrared receiver defective", "Replace the IR receiver on the keyboard board."},
    {"Interference from an energy-saving lamp near the set", "Move the lamp away from the set or change its position."},
}};
// The channel search comes last in the remedies that name it, because replacing the EEPROM takes
// the old channel table away with it.
constexpr std::array<CauseText, 3> kTvChannels{{
    {"EEPROM with the channel table defective", "Replace IC7602 and run the channel search."},
    {"Backup capacitor of the memory empty", "Replace C7610 (0.1 F gold cap)."},
    {"Software fault when the mains fails during an update", "Reload the software; then run the channel search."},
}};

// Fields are category letter, number, symptom text and cause table, so B 0010 leads to the four
// rows of kTvNoPicture. Numbers are texts with leading zeros that start at 0010 in each category
// and rise by ten, which leaves room for insertions. A number is unique only together with its
// group and letter: A 0010 exists here and in kWmSymptoms.
constexpr std::array<SymptomText, 11> kTvSymptoms{{
    {"A", "0010", "Set does not switch on, standby lamp dark", kTvNoPower},
    {"A", "0020", "Set switches off by itself after a few minutes", kTvSwitchesOff},
    {"A", "0030", "Standby lamp blinks, no picture and no sound", kTvBlinks},
    {"B", "0010", "No picture, sound present", kTvNoPicture},
    {"B", "0020", "Picture too dark, brightness control has no effect", kTvDark},
    {"B", "0030", "Horizontal lines across the picture", kTvLines},
    {"B", "0040", "Colours wrong or missing", kTvColours},
    {"C", "0010", "No sound, picture normal", kTvNoSound},
    {"C", "0020", "Humming from the loudspeakers", kTvHum},
    {"E", "0010", "Remote control has no effect", kTvRemote},
    {"E", "0020", "Channels lost after a power failure", kTvChannels},
}};

// These belong to the group as a whole, not to one symptom, and read in working order: the first
// entry comes before the cover is opened, the last three after the repair. The key sequence for
// the service menu is repeated in kTvInformations, so change both together.
constexpr std::array<std::string_view, 8> kTvChecks{{
    "Disconnect the set from the mains before opening the back cover.",
    "Discharge the main filter capacitor through a 1 kOhm resistor.",
    "Check the supply voltages at the test points of the main board.",
    "Look for discoloured resistors and swollen capacitors.",
    "Read the error log in the service menu (menu, 1, 9, 5, 0).",
    "After the repair run the burn-in test for at least two hours.",
    "Check that all cable ties and shields are back in place.",
    "Measure the leakage current before handing the set back.",
}};

// Each row is a title and one text whose lines are separated by line feeds. Neighbouring literals
// without a comma join into that one text, so a literal followed by another has to end in a line
// feed, or two lines run together. The first text has four lines and, like the others, no line
// feed at its end.
constexpr std::array<InformationText, 4> kTvInformations{{
    {"Service menu access",
     "Switch the set to standby.\nPress menu, 1, 9, 5, 0 on the remote control within three seconds.\n"
     "The service menu opens with the software version in the first line.\nLeave it with the standby key only."},
    {"Software update by USB stick",
     "Copy the file UPG_ALL.BIN to the root folder of a FAT32 stick.\nInsert the stick and switch the set on.\n"
     "The standby lamp blinks during the update; do not switch off.\nThe set restarts by itself when done."},
    {"Spare part changes for chassis CH-11",
     "From week 12/2020 the supply board carries the index C.\nOld and new boards are interchangeable.\n"
     "Order the new board under the old part number."},
    {"Panel handling",
     "Never lay a panel on its front.\nCarry it upright with two persons.\nDo not press on the glass surface."},
}};

// Whole sentences for display: nothing here ties a restriction to a model or a symptom in a form
// that code could evaluate.
constexpr std::array<std::string_view, 4> kTvRestrictions{{
    "Only sets built before week 32/2021",
    "Only with software below version 3.10",
    "Not for sets with the panel index LG-B",
    "Only for sets sold in the UK (SCART version)",
}};

// --- Washing machines -------------------------------------------------------------------------

constexpr std::array<IdentifierPair, 9> kWmPairs{{
    {"WF-612", ""}, {"WF-714", ""}, {"WF-714E", ""}, {"WF-816", ""}, {"WT-512T", ""},
    {"WT-612T", ""}, {"WX-1400", ""}, {"WX-1600", ""}, {"WD-8060", ""},
}};

// The door lock comes up again as error E51 in kWmErrorCode, where the display works; here it is
// dark.
constexpr std::array<CauseText, 3> kWmNoStart{{
    {"Door lock does not close", "Check the door lock with an ohmmeter; replace it when open."},
    {"Mains filter interrupted", "Replace the mains filter; check the mains cable."},
    {"Control board defective", "Replace the control board and code it for the model."},
}};
// 2 MOhm is the lower limit for keeping the element: a reading of 1.5 means replace it, while 3
// points to another cause.
constexpr std::array<CauseText, 3> kWmBreaker{{
    {"Heating element has an insulation fault", "Measure the insulation resistance; replace the element when below 2 MOhm."},
    {"Water in the motor connector", "Dry the connector, find the leak and fit a new seal."},
    {"Suppressor capacitor of the motor leaking", "Replace the suppressor capacitor."},
}};
// The first cause matches "Transport bolts" in kWmInformations, which says they must come out
// before the first wash.
constexpr std::array<CauseText, 4> kWmRumbling{{
    {"Transport bolts not removed", "Remove all transport bolts and close the holes with the caps."},
    {"Drum bearing worn", "Replace both drum bearings and the shaft seal."},
    {"Shock absorbers worn", "Replace both shock absorbers as a pair."},
    {"Counterweight loose", "Tighten the counterweight bolts to 20 Nm."},
}};
// In the second row the heating element is not at fault; taking it out opens the way to the space
// between drum and tub.
constexpr std::array<CauseText, 3> kWmSquealing{{
    {"Drive belt slipping", "Replace the drive belt; check the pulley for wear."},
    {"Foreign object between drum and tub", "Remove the heating element and take the object out."},
    {"Motor brushes worn", "Replace both carbon brushes."},
}};
// The hose end has a minimum height: 50 cm is too low, 70 cm is allowed. Error E21 in kWmErrorCode
// sends the reader to the symptom that uses this table.
constexpr std::array<CauseText, 4> kWmNoDrain{{
    {"Drain pump filter blocked", "Clean the drain pump filter behind the service flap."},
    {"Drain pump impeller blocked or broken", "Replace the drain pump."},
    {"Drain hose kinked behind the machine", "Lay the drain hose without kinks; the end must not be below 60 cm."},
    {"Siphon of the sink blocked", "Clean the siphon; the fault is outside the machine."},
}};
// The drawer row agrees with "Detergent dosage" in kWmInformations, which also names leaks at the
// drawer as a result of too much detergent.
constexpr std::array<CauseText, 4> kWmLeak{{
    {"Door seal damaged", "Replace the door seal; look for sharp objects in the drum."},
    {"Detergent drawer overflows", "Clean the drawer and its water jets; use less detergent."},
    {"Hose between tub and pump loose", "Fit the hose with a new clamp."},
    {"Tub cracked by an imbalance", "Replace the tub unit."},
}};
// "Open" has two senses here: the tap is to be opened, while an open coil is an interrupted one. A
// good coil reads about 4 kOhm, an interrupted one shows no continuity.
constexpr std::array<CauseText, 3> kWmNoWater{{
    {"Tap closed or inlet filter blocked", "Open the tap fully and clean the filter in the inlet hose."},
    {"Inlet valve coil open", "Measure the valve coil (about 4 kOhm); replace the valve."},
    {"Pressure switch hose blocked", "Blow the pressure switch hose clear; check the air trap."},
}};
// The cause texts begin with the code on the display, so a row is found by its code. The E21
// remedy quotes the start of symptom D 0010 in kWmSymptoms as plain text; if that symptom is
// reworded, the reference has to be changed by hand.
constexpr std::array<CauseText, 4> kWmErrorCode{{
    {"Error E21: water not drained within 10 minutes", "See symptom Water does not drain; clear the error by turning the knob to OFF."},
    {"Error E32: heating not reached within 60 minutes", "Check the heating element and the NTC sensor."},
    {"Error E43: motor tacho signal missing", "Check the tacho connector at the motor and the wiring harness."},
    {"Error E51: door lock fault", "Replace the door lock; check its cable."},
}};
// The values given are those of good parts. The resistance of an NTC falls as it warms, so 5 kOhm
// applies at 20 degrees only, and a lower reading on a warm sensor is no fault.
constexpr std::array<CauseText, 3> kWmNoHeat{{
    {"Heating element open", "Measure the element (about 26 Ohm); replace it."},
    {"NTC temperature sensor defective", "Measure the NTC (about 5 kOhm at 20 degrees); replace it."},
    {"Heating relay on the control board defective", "Replace the control board."},
}};
// Waiting comes before replacing in the second row, because a lock that opens once it has cooled
// needs no new part.
constexpr std::array<CauseText, 3> kWmDoor{{
    {"Water still in the drum", "Drain the water through the emergency drain hose, then open the door."},
    {"Door lock bimetal does not cool", "Wait two minutes; replace the door lock when it stays closed."},
    {"Door handle broken", "Replace the door handle and its spring."},
}};
// The belt also appears in kWmSquealing, but there it slips and the drum still turns; here it has
// left the pulley.
constexpr std::array<CauseText, 3> kWmDrum{{
    {"Drive belt off the pulley", "Refit or replace the belt; check the motor mounting."},
    {"Motor defective", "Measure the motor windings; replace the motor."},
    {"Motor control triac defective", "Replace the control board."},
}};
// Used by the local symptom D 901 alone, so this table and that row belong together when either is
// removed. Its hose causes are kept apart from those of the regular drain symptom in kWmNoDrain.
constexpr std::array<CauseText, 2> kWmLocalDrain{{
    {"Drain hose crushed when the machine was pushed back", "Fit the hose guide clip, part 4455-210, at the back panel."},
    {"Non-return valve in the drain hose stuck", "Replace the drain hose with its valve."},
}};

// The count of 12 includes the local row at the end. Its number 901 has three characters where the
// others have four, so code that reads these numbers cannot rely on a fixed width. It follows 0030
// in category D whether compared as text or as a number.
constexpr std::array<SymptomText, 12> kWmSymptoms{{
    {"A", "0010", "Machine does not start, display dark", kWmNoStart},
    {"A", "0020", "Residual current breaker trips at start of heating", kWmBreaker},
    {"C", "0010", "Loud rumbling during spin", kWmRumbling},
    {"C", "0020", "Squealing noise when the drum turns", kWmSquealing},
    {"D", "0010", "Water does not drain, programme stops", kWmNoDrain},
    {"D", "0020", "Water leaks under the machine", kWmLeak},
    {"D", "0030", "Machine does not take in water", kWmNoWater},
    {"E", "0010", "Programme stops, error code shown", kWmErrorCode},
    {"E", "0020", "Washing is not heated", kWmNoHeat},
    {"F", "0010", "Door cannot be opened after the programme", kWmDoor},
    {"F", "0020", "Drum does not turn", kWmDrum},
    // A symptom the site added itself, in the older three-digit local numbering.
    {"D", "901", "Drain hose kinks when the machine stands in a niche", kWmLocalDrain},
}};

// The fourth entry shortens the steps given under "Test programme" in kWmInformations; both have
// to name the start key and position 9.
constexpr std::array<std::string_view, 8> kWmChecks{{
    "Pull the mains plug and close the water tap before you start.",
    "Drain the remaining water through the emergency drain hose.",
    "Lay a towel under the service flap; some water always runs out.",
    "Run the test programme (start and programme knob at 9) to read the errors.",
    "Check the wiring harness for chafed places near the tub.",
    "After the repair run a short programme at 60 degrees and watch for leaks.",
    "Make sure the machine stands level; adjust the feet.",
    "Tell the customer to clean the pump filter every three months.",
}};

// Built like kTvInformations, with joined literals and line feeds between the lines. "Control
// board coding" completes the remedy in kWmNoStart that replaces the board and codes it, and
// explains the E99 shown when the coding was left out.
constexpr std::array<InformationText, 4> kWmInformations{{
    {"Test programme",
     "Turn the programme knob to OFF.\nHold the start key and turn the knob to position 9.\n"
     "All lamps light, then the error memory is shown.\nTurn the knob to OFF to leave."},
    {"Transport bolts",
     "Each machine is delivered with three transport bolts at the back.\nThey must be removed before the first wash.\n"
     "Keep them for a later move."},
    {"Control board coding",
     "A new control board must be coded with the service tool.\nThe code stands on the type plate behind the door.\n"
     "A board that is not coded shows error E99."},
    {"Detergent dosage",
     "Too much detergent causes foam, leaks at the drawer and poor rinsing.\nFollow the dosage for soft water."},
}};

// The last entry limits by control board index and includes the index it names: D is covered, E is
// not.
constexpr std::array<std::string_view, 3> kWmRestrictions{{
    "Only machines with serial numbers from 41000000",
    "Not for the washer-dryer models",
    "Only with the control board index D or lower",
}};

// --- Dishwashers (a three-character group code) -----------------------------------------------

constexpr std::array<IdentifierPair, 7> kDshPairs{{
    {"DW-4500", "V-100"}, {"DW-4500", "V-110"}, {"DW-4510", "V-110"}, {"DW-6020", "V-200"},
    {"DW-6030", "V-200"}, {"DW-6030", "V-300"}, {"DWI-600", "V-300"},
}};

// Holding the programme key for 5 seconds releases the child lock, whereas holding it while
// switching on opens the hardness setting described in kDshInformations. The texts have to keep
// the two apart.
constexpr std::array<CauseText, 3> kDshNoStart{{
    {"Door switch not closed", "Adjust the door catch; replace the door switch when needed."},
    {"Child lock active", "Switch the child lock off (hold the programme key for 5 seconds)."},
    {"Electronic module defective", "Replace the electronic module and run the test programme."},
}};
// The loop height is a minimum: 30 cm is too low, 50 cm will do.
constexpr std::array<CauseText, 4> kDshWater{{
    {"Filters in the bottom blocked", "Clean the coarse and fine filters; rinse them under running water."},
    {"Drain pump blocked by glass splinters", "Remove the pump cover and take the splinters out."},
    {"Drain hose connected below the water level", "Connect the hose with a loop at least 40 cm high."},
    {"Non-return valve in the pump stuck", "Clean or replace the non-return valve."},
}};
// The order within the first remedy matters: the leak is found and the tray dried before the float
// switch is reset, since water left in the tray would lift the float again.
constexpr std::array<CauseText, 3> kDshAquaStop{{
    {"Water in the base tray from a leaking hose", "Find the leak, dry the base tray, reset the float switch."},
    {"Too much foam from hand-washing detergent", "Rinse out the foam; use only dishwasher detergent."},
    {"Float switch stuck", "Free the float switch; replace it when it does not move."},
}};
// The last remedy relies on the hardness setting explained in kDshInformations. An empty salt
// container is a cause here, while an indicator that stays on has its own table, kDshSalt.
constexpr std::array<CauseText, 4> kDshNotClean{{
    {"Spray arm nozzles blocked", "Take the spray arms off and clean the nozzles."},
    {"Circulation pump weak", "Replace the circulation pump."},
    {"Dishes block the spray arm", "Load the dishes so that the spray arms turn freely."},
    {"Water too hard, salt container empty", "Fill in regeneration salt and set the water hardness."},
}};
// The third cause is no defect: its remedy is advice to the customer and needs no part.
constexpr std::array<CauseText, 3> kDshWet{{
    {"Rinse aid empty", "Fill in rinse aid; set the dosage to 4."},
    {"Drying fan defective", "Replace the drying fan."},
    {"Programme without drying chosen", "Explain the programmes; choose one with the drying phase."},
}};
// Zero in the last row is a real setting, the lowest of the levels 0 to 7 named in
// kDshInformations, and does not mean a missing value.
constexpr std::array<CauseText, 3> kDshSalt{{
    {"Salt sensor reed contact defective", "Replace the salt sensor."},
    {"Wrong salt used", "Use coarse regeneration salt only; no table salt."},
    {"Water hardness set to zero", "Set the water hardness on the module."},
}};
// The circulation pump is replaced here for a worn bearing and in kDshNotClean for weak output, so
// the same part appears under two symptoms.
constexpr std::array<CauseText, 3> kDshKnocking{{
    {"Spray arm hits a tall object", "Arrange the dishes; lower the upper basket."},
    {"Water hammer at the inlet valve", "Fit a water hammer arrestor at the tap."},
    {"Circulation pump bearing worn", "Replace the circulation pump."},
}};
// The last row concerns machines behind a furniture panel; "Integrated models" in kDshInformations
// gives the matching rule that the springs must fit the panel's weight.
constexpr std::array<CauseText, 3> kDshDoor{{
    {"Door spring broken", "Replace both door springs as a pair."},
    {"Door cable off its pulley", "Refit the cable; check the pulley."},
    {"Door too heavy for the spring after fitting a furniture panel", "Fit the stronger spring set for heavy panels."},
}};
constexpr std::array<CauseText, 3> kDshTablet{{
    {"Detergent flap blocked by a tall plate", "Load the dishes so that the flap can open."},
    {"Flap mechanism defective", "Replace the detergent dispenser."},
    {"Short programme too cool for tablets", "Use powder detergent for short programmes."},
}};

// The rows are not sorted by category: C follows E. Code that needs them in order has to sort them
// itself. Within a letter the numbers still rise by ten, so D runs 0010, 0020, 0030.
constexpr std::array<SymptomText, 9> kDshSymptoms{{
    {"A", "0010", "Dishwasher does not start", kDshNoStart},
    {"D", "0010", "Water remains in the bottom after the programme", kDshWater},
    {"D", "0020", "Aqua stop triggered, pump runs continuously", kDshAquaStop},
    {"D", "0030", "Dishes not clean, spray arms do not turn", kDshNotClean},
    {"E", "0010", "Dishes stay wet at the end of the programme", kDshWet},
    {"E", "0020", "Salt indicator stays on", kDshSalt},
    {"C", "0010", "Loud knocking during the wash cycle", kDshKnocking},
    {"F", "0010", "Door does not stay open, falls down", kDshDoor},
    {"F", "0020", "Detergent tablet not dissolved", kDshTablet},
}};

// One entry shorter than the check lists of the other groups, so loops have to take the length
// from the list. The keys for the test programme, 1 and 3, are repeated in kDshInformations and
// have to agree.
constexpr std::array<std::string_view, 7> kDshChecks{{
    "Switch off at the mains and close the water tap.",
    "Take out the baskets and the filters before you tilt the machine.",
    "Put the machine on its back on a blanket to reach the base.",
    "Start the test programme: hold keys 1 and 3 while switching on.",
    "Check the hoses under the base for cracks.",
    "After the repair run the quick programme and check the base tray.",
    "Fit the kick plate again and check the height of the feet.",
}};

// The hardness text gives the range 0 to 7 and one level per key press, so going from level 2 to
// level 5 takes three presses.
constexpr std::array<InformationText, 3> kDshInformations{{
    {"Test programme",
     "Hold keys 1 and 3 and switch the machine on.\nAll lamps light; press key 1 to step through the tests.\n"
     "Switch off to leave."},
    {"Water hardness setting",
     "Hold the programme key and switch on.\nThe lamps show the hardness level 0 to 7.\n"
     "Each press of the programme key raises the level by one."},
    {"Integrated models",
     "The DWI models are built into furniture.\nThe door needs a spring set that fits the weight of the panel."},
}};

// The DWI models named here appear in kDshPairs as DWI-600, so renaming that model affects this
// text as well.
constexpr std::array<std::string_view, 3> kDshRestrictions{{
    "Only machines built from week 08/2022",
    "Not for the integrated DWI models",
    "Only with the circulation pump of the old type",
}};

// Fields go by position: code, name, labels for the two halves of an identifier pair, then the
// pairs, symptoms, checks, informations and restrictions. For TV the pair VT-3210 and CH-11A thus
// reads as Model and Chassis. Checks and restrictions are both lists of plain texts, so swapping
// them would go unnoticed by the compiler. A model may occur in several pairs, as VT-3210 does, so
// the model alone does not identify a pair.
const std::array<GroupText, 3> kGroups{{
    {"TV", "Television sets", "Model", "Chassis", kTvPairs, kTvSymptoms, kTvChecks, kTvInformations, kTvRestrictions},
    {"WM", "Washing machines", "Model", "", kWmPairs, kWmSymptoms, kWmChecks, kWmInformations, kWmRestrictions},
    {"DSH", "Dishwashers", "Model", "Variant", kDshPairs, kDshSymptoms, kDshChecks, kDshInformations, kDshRestrictions},
}};

// Each note is a single line of more than 100 characters without a line feed, so it does not fit
// an 80-column row and has to be wrapped or cut when shown. The notes name no appliance and can go
// with any group.
constexpr std::array<std::string_view, 3> kLongNotes{{
    "Note: the repair takes about 45 minutes; tell the customer before you start, and write the time on the job card.",
    "Note: since the change of supplier in 2021 the spare part comes with a new connector; the adapter cable is in the bag.",
    "Note: if the fault comes back within a week, report it to the service hotline with the serial number and the error log.",
}};

}  // namespace

// The array converts to a span that carries its length, so a category added above needs no change
// here.
std::span<const CategoryText> categories() { return kCategories; }
// The groups come in table order, TV, WM, DSH. Their codes differ in length, two characters or
// three, so callers cannot assume a fixed width.
std::span<const GroupText> groups() { return kGroups; }
// Handed out separately because the notes are not part of any GroupText; a caller that walks
// groups() does not meet them.
std::span<const std::string_view> long_notes() { return kLongNotes; }

}  // namespace sample
