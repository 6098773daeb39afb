// The reference field lists of the sample database and the test fixtures: names, types and widths
// of every table family. The programs read field lists from the tables and work with other widths
// too; these are the widths the fixtures use so that tests and the sample data agree.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace fixture {

inline const std::vector<engine::FieldInfo> kBgsFields = {
    {"BG_DESCR", 'C', 30, 0}, {"BG_CODE", 'C', 3, 0}};
inline const std::vector<engine::FieldInfo> kCatFields = {
    {"CAT_ID", 'C', 3, 0}, {"DESCR", 'C', 30, 0}};
inline const std::vector<engine::FieldInfo> kIdtypFields = {
    {"ID_TYPE", 'C', 8, 0}, {"ID_LABEL", 'C', 8, 0}};
inline const std::vector<engine::FieldInfo> kPrdidFields = {
    {"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}};
// PIC and PII.
inline const std::vector<engine::FieldInfo> kChangeRecordFields = {
    {"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}, {"P_CLASS", 'C', 1, 0},
    {"S_CLASS", 'C', 1, 0},   {"P_DATE", 'D', 8, 0},    {"S_DATE", 'D', 8, 0},
    {"P_LOCAL", 'C', 1, 0},   {"S_LOCAL", 'C', 1, 0}};
inline const std::vector<engine::FieldInfo> kScdFields = {
    {"PRODUCT_ID", 'C', 20, 0}, {"CAT_ID", 'C', 3, 0}, {"SYMPTOM_ID", 'C', 4, 0},
    {"CURE_ID", 'C', 6, 0},     {"SC_SPARE", 'C', 1, 0}, {"SC_REF", 'C', 20, 0}};
inline const std::vector<engine::FieldInfo> kSymFields = {
    {"SYMPTOM_ID", 'C', 4, 0}, {"CAT_ID", 'C', 3, 0}, {"DESCR", 'C', 70, 0}};
inline const std::vector<engine::FieldInfo> kCurFields = {
    {"CURE_ID", 'C', 6, 0}, {"DESCR", 'M', 10, 0}, {"CLASS", 'C', 1, 0},
    {"CHANGE_DAT", 'D', 8, 0}, {"EXP_STATUS", 'C', 1, 0}};
inline const std::vector<engine::FieldInfo> kInfFields = {
    {"INFO_ID", 'C', 6, 0}, {"DESCR", 'M', 10, 0}, {"IN_CLASS", 'C', 1, 0},
    {"CHANGE_DAT", 'D', 8, 0}, {"EXP_STATUS", 'C', 1, 0}};
inline const std::vector<engine::FieldInfo> kIndFields = {
    {"PRODUCT_ID", 'C', 20, 0}, {"INFO_ID", 'C', 6, 0}, {"IN_SPARE", 'C', 1, 0},
    {"IN_REF", 'C', 20, 0}};
inline const std::vector<engine::FieldInfo> kRstFields = {
    {"CURE_ID", 'C', 6, 0}, {"DESCR", 'C', 70, 0}};
inline const std::vector<engine::FieldInfo> kLastupdFields = {
    {"LASTUPD", 'D', 8, 0}, {"LG_ID", 'C', 2, 0}};

}  // namespace fixture
